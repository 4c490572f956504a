#include "TavrinCore/Session/SessionTime.h"

#include <cmath>
#include <limits>

namespace tavrin::SessionTime {

std::optional<double> playbackInSlices(const TimelineMap& timeline, double t) {
    const auto& slices = timeline.slices();
    for (std::size_t i = slices.size(); i-- > 0;) {
        const Slice& slice = slices[i];
        if (slice.sourceStartMs <= t && t <= slice.sourceEndMs) {
            return timeline.outputStarts()[i] + slice.timeScale * (t - slice.sourceStartMs);
        }
    }
    return std::nullopt;
}

double playback(const TimelineMap& timeline, double t) {
    if (const auto output = timeline.outputTimeAtSource(t)) {
        return *output;
    }
    double best = std::numeric_limits<double>::infinity();
    double answer = 0;
    const auto& slices = timeline.slices();
    for (std::size_t i = 0; i < slices.size(); ++i) {
        const Slice& slice = slices[i];
        const double start = timeline.outputStarts()[i];
        if (const double d = std::abs(slice.sourceStartMs - t); d < best) {
            best = d;
            answer = start;
        }
        if (const double d = std::abs(slice.sourceEndMs - t); d < best) {
            best = d;
            answer = start + slice.timeScale * (slice.sourceEndMs - slice.sourceStartMs);
        }
    }
    return answer;
}

double content(const TimelineMap& timeline, double t) {
    for (const Slice& slice : timeline.slices()) {
        if (slice.sourceStartMs <= t && t <= slice.sourceEndMs) {
            return slice.freezeAtMs.value_or(t);
        }
    }
    return t;
}

}  // namespace tavrin::SessionTime
