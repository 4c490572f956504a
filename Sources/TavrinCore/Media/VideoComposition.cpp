#include "TavrinCore/Media/VideoComposition.h"

#include <algorithm>

namespace tavrin {

float ValueRamp::valueAt(const MediaTime& time) const {
    if (!(time > timeRange.start) || timeRange.isEmpty()) {
        return time < timeRange.end() ? startValue : endValue;
    }
    if (!(time < timeRange.end())) {
        return endValue;
    }
    const double progress = (time - timeRange.start).toSeconds() / timeRange.duration.toSeconds();
    return static_cast<float>(startValue + (static_cast<double>(endValue) - startValue) * progress);
}

const VideoCompositionInstruction* VideoComposition::instructionAt(const MediaTime& time) const {
    const auto after = std::upper_bound(
        instructions.begin(), instructions.end(), time,
        [](const MediaTime& t, const VideoCompositionInstruction& i) { return t < i.timeRange.start; });
    if (after == instructions.begin()) {
        return nullptr;
    }
    const VideoCompositionInstruction& candidate = *(after - 1);
    return candidate.timeRange.contains(time) ? &candidate : nullptr;
}

}  // namespace tavrin
