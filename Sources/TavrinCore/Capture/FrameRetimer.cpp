#include "TavrinCore/Capture/FrameRetimer.h"

namespace tavrin {

std::optional<std::int64_t> FrameRetimer::time(std::optional<std::int64_t> frameNs, std::int64_t arrivalNs) {
    if (!usesHostClock_) {
        // Compared without subtracting, so that times far apart cannot overflow.
        const bool drifted =
            frameNs && (*frameNs > arrivalNs ? *frameNs - arrivalNs > toleranceNs : arrivalNs - *frameNs > toleranceNs);
        usesHostClock_ = alwaysHostClock_ || !frameNs || drifted;
    }
    const std::int64_t chosen = usesHostClock_ ? arrivalNs : *frameNs;
    if (last_ && chosen <= *last_) {
        return std::nullopt;
    }
    last_ = chosen;
    return chosen;
}

}  // namespace tavrin
