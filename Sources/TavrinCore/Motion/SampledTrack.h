#pragma once

#include <cstddef>
#include <stdexcept>
#include <vector>

namespace tavrin {

// Values sampled on a fixed time grid: sample i lies at startMs + i × stepMs. A lookup is one index computation
// and one interpolation, and allocates nothing as long as copying a T does not.
template <class T>
struct SampledTrack {
    using Lerp = T (*)(const T& from, const T& to, double fraction);

    double startMs = 0;
    double stepMs = 1;
    std::vector<T> samples;
    Lerp lerp = nullptr;

    // Before the first sample the first, at or after the last sample's time the last, in between the two
    // neighbours interpolated. A time that is not a number reads the first sample.
    T valueAt(double timeMs) const {
        if (samples.empty()) {
            throw std::logic_error("empty track");
        }
        const double c = (timeMs - startMs) / stepMs;
        if (!(c > 0)) {
            return samples.front();
        }
        const std::size_t last = samples.size() - 1;
        if (!(c < static_cast<double>(last))) {
            return samples.back();
        }
        const auto i = static_cast<std::size_t>(c);
        return lerp(samples[i], samples[i + 1], c - static_cast<double>(i));
    }
};

}  // namespace tavrin
