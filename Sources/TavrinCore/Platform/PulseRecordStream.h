#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "TavrinCore/Foundation/TavrinError.h"

namespace tavrin {

class PulseError : public TavrinError {
public:
    using TavrinError::TavrinError;
};

// One recording stream of a PulseAudio server, in interleaved 32-bit float samples, on a thread of libpulse's
// own. Samples are handed out as they arrive, with the host time (CLOCK_MONOTONIC) at which their first sample
// was captured.
class PulseRecordStream {
public:
    struct Settings {
        // A source name; absent: the server's default source. "@DEFAULT_MONITOR@" is the default sink's monitor.
        std::optional<std::string> device;
        int sampleRate = 48000;
        int channelCount = 1;
        // Records only what this sink input plays (through its sink's monitor).
        std::optional<std::uint32_t> sinkInput;
        // The name the server shows for the stream.
        std::string name = "Tavrin";
    };
    // Samples (channelCount × frames floats) and the capture time of the first.
    using SampleHandler = std::function<void(const float* samples, int frames, std::int64_t hostTimeNs)>;
    // The server or the stream failed; nothing follows.
    using FailureHandler = std::function<void(const std::string& reason)>;

    // Connects and starts recording; returns once the stream runs. Throws PulseError when the server or the
    // device can't be reached within 5 s.
    PulseRecordStream(Settings settings, SampleHandler onSamples, FailureHandler onFailure);
    // Stops: once it returns, no handler runs or will run.
    ~PulseRecordStream();
    PulseRecordStream(const PulseRecordStream&) = delete;
    PulseRecordStream& operator=(const PulseRecordStream&) = delete;

    // The sink inputs (playing streams) of the processes, by their "application.process.id". Throws PulseError.
    static std::vector<std::uint32_t> sinkInputsOf(const std::vector<std::int32_t>& processIDs);
    // The name of the sink a sink input plays on. Throws PulseError.
    static std::string sinkOf(std::uint32_t sinkInput);

    // A recording source of the server and the kernel device behind it.
    struct Source {
        std::string name;
        // What the server calls it for people ("Built-in Audio Analog Stereo"); the name when it has none.
        std::string description;
        // Its "sysfs.path" (such as "/devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.1/sound/card2"); empty when
        // it has none, as for the monitors of sinks.
        std::string sysfsPath;
        bool isMonitor = false;
    };
    // The server's sources. Throws PulseError.
    static std::vector<Source> sources();

    struct Loop;

private:
    std::unique_ptr<Loop> loop_;
};

}  // namespace tavrin
