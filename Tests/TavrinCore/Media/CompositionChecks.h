#pragma once

#include <cmath>
#include <optional>
#include <vector>

#include "Support/MovieBuilder.h"
#include "TavrinCore/Media/CompositionAudioRenderer.h"
#include "TavrinCore/Media/CompositionVideoReader.h"

namespace tavrin::testing {

// The index shown by a track of the reader at an output time in milliseconds; absent when the track shows
// nothing there.
inline std::optional<int> indexAt(CompositionVideoReader& reader, int trackID, double outputMs) {
    const auto frame = reader.frameAt(trackID, MediaTime::seconds(outputMs / 1000, 48000));
    if (!frame) {
        return std::nullopt;
    }
    return frameIndexOf(frame->frame->frame->data[0], frame->frame->frame->linesize[0], frame->frame->width(),
                        frame->frame->height());
}

// The frame of a 30 fps test movie starting at 0 that shows a source time.
inline int frameAtSourceMs(double sourceMs) { return static_cast<int>(std::floor(sourceMs * 30 / 1000 + 1e-9)); }

// The root mean square of the left channel of interleaved stereo samples over [fromMs, toMs).
inline double rms(const std::vector<float>& stereo, double fromMs, double toMs) {
    const auto first = static_cast<std::size_t>(fromMs * 48);
    const auto last = static_cast<std::size_t>(toMs * 48);
    double sum = 0;
    for (std::size_t n = first; n < last; ++n) {
        sum += static_cast<double>(stereo[2 * n]) * stereo[2 * n];
    }
    return std::sqrt(sum / static_cast<double>(last - first));
}

// The whole composition's audio.
inline std::vector<float> renderAll(CompositionAudioRenderer& renderer) {
    std::vector<float> samples(static_cast<std::size_t>(renderer.frameCount()) * 2);
    constexpr int chunk = 1000;
    for (std::int64_t n = 0; n < renderer.frameCount(); n += chunk) {
        const int count = static_cast<int>(std::min<std::int64_t>(chunk, renderer.frameCount() - n));
        renderer.render(n, count, samples.data() + n * 2);
    }
    return samples;
}

}  // namespace tavrin::testing
