#include "TavrinCore/Capture/MicrophoneMeter.h"

#include <algorithm>
#include <cmath>

namespace tavrin {

float MicrophoneLevel::decibels(float rms) {
    if (!(rms > 0)) {
        return -160;
    }
    return std::max(20 * std::log10(rms), -160.0f);
}

double MicrophoneLevel::normalized(float averagePower) {
    return std::clamp((static_cast<double>(averagePower) + 50) / 50, 0.0, 1.0);
}

namespace {

// Root mean square of every sample of the buffer (all channels of interleaved audio), full scale 1.
float rootMeanSquare(const CaptureAudioBuffer& buffer) {
    const auto count = static_cast<std::size_t>(buffer.frameCount) * static_cast<std::size_t>(buffer.channelCount);
    double sum = 0;
    if (buffer.format == CaptureSampleFormat::float32) {
        const auto* samples = static_cast<const float*>(buffer.data);
        for (std::size_t n = 0; n < count; ++n) {
            sum += static_cast<double>(samples[n]) * samples[n];
        }
        return static_cast<float>(std::sqrt(sum / static_cast<double>(count)));
    }
    const auto* samples = static_cast<const std::int16_t*>(buffer.data);
    for (std::size_t n = 0; n < count; ++n) {
        sum += static_cast<double>(samples[n]) * samples[n];
    }
    return static_cast<float>(std::sqrt(sum / static_cast<double>(count)) / 32767);
}

}  // namespace

void MicrophoneMeter::measure(const CaptureAudioBuffer& buffer) {
    if (!buffer.isValid()) {
        return;
    }
    const double level = MicrophoneLevel::normalized(MicrophoneLevel::decibels(rootMeanSquare(buffer)));
    const std::int64_t now = clock_.nowNs();
    std::lock_guard guard(mutex_);
    value_ = level;
    updatedNs_ = now;
}

double MicrophoneMeter::level() const {
    const std::int64_t now = clock_.nowNs();
    std::lock_guard guard(mutex_);
    if (!updatedNs_ || now - *updatedNs_ > staleAfterNs) {
        return 0;
    }
    return value_;
}

}  // namespace tavrin
