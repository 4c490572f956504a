#pragma once

#include <cstdint>
#include <mutex>
#include <optional>

#include "TavrinCore/Capture/CaptureSource.h"
#include "TavrinCore/Capture/HostClock.h"

namespace tavrin {

// The decibel scale of microphone levels.
struct MicrophoneLevel {
    // 20 log10 of the amplitude, not below -160; -160 for an amplitude of 0 or less.
    static float decibels(float rms);
    // -50 dB and below read 0, 0 dB and above read 1, linear between.
    static double normalized(float averagePower);
};

// The level (0...1) of the microphone during a take, from the samples the take records. measure() runs on the
// thread delivering the microphone; level may be read from any thread and falls to 0 once 0.25 s pass without a
// measurement.
class MicrophoneMeter {
public:
    static constexpr std::int64_t staleAfterNs = 250'000'000;

    explicit MicrophoneMeter(const HostClock& clock = HostClock::system()) : clock_(clock) {}

    void measure(const CaptureAudioBuffer& buffer);
    double level() const;

private:
    const HostClock& clock_;
    mutable std::mutex mutex_;
    double value_ = 0;
    std::optional<std::int64_t> updatedNs_;
};

}  // namespace tavrin
