#include "TavrinCore/Media/Waveform.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "TavrinCore/Media/AudioTrackDecoder.h"
#include "TavrinCore/Media/MediaAsset.h"
#include "TavrinCore/Media/MediaError.h"

namespace tavrin {

namespace {

constexpr float quietestScale = 0.05f;

}  // namespace

Waveform::Builder::Builder(double msPerBucket) : msPerBucket_(msPerBucket) {
    const double perBucket = std::trunc(msPerBucket * sampleRate / 1000);
    samplesPerBucket_ = perBucket < 2 ? 1 : static_cast<std::int64_t>(perBucket);
}

void Waveform::Builder::add(const std::int16_t* samples, int count) {
    for (int i = 0; i < count; ++i) {
        const int magnitude = samples[i] == INT16_MIN ? 32767 : std::abs(static_cast<int>(samples[i]));
        peak_ = std::max(peak_, magnitude);
        if (++count_ == samplesPerBucket_) {
            peaks_.push_back(static_cast<float>(peak_) / 32767.0f);
            peak_ = 0;
            count_ = 0;
        }
    }
}

Waveform Waveform::Builder::finish() {
    Waveform waveform;
    waveform.msPerBucket = msPerBucket_;
    waveform.peaks = std::move(peaks_);
    if (!waveform.peaks.empty()) {
        const float loudest = *std::max_element(waveform.peaks.begin(), waveform.peaks.end());
        const float divisor = std::max(loudest, quietestScale);
        for (float& value : waveform.peaks) {
            value = std::min(1.0f, value / divisor);
        }
    }
    return waveform;
}

Waveform Waveform::load(const std::filesystem::path& path, double msPerBucket) {
    const auto asset = MediaAsset::open(path);
    const MediaTrack* track = asset->firstTrack(MediaType::audio);
    Builder builder(msPerBucket);
    if (track == nullptr) {
        return builder.finish();
    }
    AudioTrackDecoder decoder(path, track->index, AudioFormat{sampleRate, 1, AV_SAMPLE_FMT_S16});
    std::int16_t buffer[4096];
    try {
        while (const int read = decoder.read(buffer, static_cast<int>(std::size(buffer)))) {
            builder.add(buffer, read);
        }
    } catch (const MediaError&) {
        // Decoding that fails part way ends the samples; the buckets completed so far stand.
    }
    return builder.finish();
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
