#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "TavrinCore/Capture/CaptureSource.h"
#include "TavrinCore/Platform/PulseRecordStream.h"

namespace tavrin {

// The microphone or the system's audio from the PulseAudio server, as 48 kHz float samples with host times.
class PulseAudioSource final : public CaptureSource {
public:
    // The source named, or the server's default source: mono.
    static std::unique_ptr<PulseAudioSource> microphone(std::optional<std::string> deviceID);
    // Everything the default sink plays (its monitor): stereo.
    static std::unique_ptr<PulseAudioSource> systemAudio();
    // What one playing stream (a sink input) plays, through its sink's monitor: stereo.
    static std::unique_ptr<PulseAudioSource> sinkInput(std::uint32_t index);

    PulseAudioSource(CaptureOutputType type, PulseRecordStream::Settings settings);
    ~PulseAudioSource() override;

    void start(CaptureOutput& output) override;
    void stop() override;

private:
    CaptureOutputType type_;
    PulseRecordStream::Settings settings_;
    std::mutex mutex_;
    std::unique_ptr<PulseRecordStream> stream_;
};

}  // namespace tavrin
