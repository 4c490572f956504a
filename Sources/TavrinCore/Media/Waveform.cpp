#include "TavrinCore/Media/Waveform.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "TavrinCore/Media/AudioTrackDecoder.h"
#include "TavrinCore/Media/MediaAsset.h"

namespace tavrin {

namespace {

constexpr int waveformRate = 8000;
constexpr float quietestScale = 0.05f;

}  // namespace

Waveform Waveform::load(const std::filesystem::path& url, double msPerBucket) {
    Waveform waveform;
    waveform.msPerBucket = msPerBucket;
    const auto asset = MediaAsset::open(url);
    const MediaTrack* track = asset->firstTrack(MediaType::audio);
    if (track == nullptr) {
        return waveform;
    }
    AudioTrackDecoder decoder(url, track->index, AudioFormat{waveformRate, 1, AV_SAMPLE_FMT_S16});
    const double perBucket = std::trunc(msPerBucket * waveformRate / 1000);
    const std::int64_t samplesPerBucket = perBucket < 2 ? 1 : static_cast<std::int64_t>(perBucket);

    std::int16_t buffer[4096];
    int peak = 0;
    std::int64_t count = 0;
    for (;;) {
        const int read = decoder.read(buffer, static_cast<int>(std::size(buffer)));
        if (read <= 0) {
            break;
        }
        for (int i = 0; i < read; ++i) {
            const int magnitude = buffer[i] == INT16_MIN ? 32767 : std::abs(static_cast<int>(buffer[i]));
            peak = std::max(peak, magnitude);
            if (++count == samplesPerBucket) {
                waveform.peaks.push_back(static_cast<float>(peak) / 32767.0f);
                peak = 0;
                count = 0;
            }
        }
    }
    if (!waveform.peaks.empty()) {
        const float loudest = *std::max_element(waveform.peaks.begin(), waveform.peaks.end());
        const float divisor = std::max(loudest, quietestScale);
        for (float& value : waveform.peaks) {
            value = std::min(1.0f, value / divisor);
        }
    }
    return waveform;
}

float Waveform::peakAtSource(double ms) const {
    if (peaks.empty() || !(msPerBucket > 0)) {
        return 0;
    }
    const double index = std::trunc(ms / msPerBucket);
    if (!(index >= 0) || index >= static_cast<double>(peaks.size())) {
        return 0;
    }
    return peaks[static_cast<std::size_t>(index)];
}

}  // namespace tavrin
