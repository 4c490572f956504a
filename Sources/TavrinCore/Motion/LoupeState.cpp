#include "TavrinCore/Motion/LoupeState.h"

namespace tavrin {

LoupeState LoupeState::fromSpringValues(std::span<const double> v) {
    return {{v[0], v[1]}, v[2], v[3], v[4], v[5], v[6], v[7], {v[8], v[9]}, v[10]};
}

std::array<double, LoupeState::springValueCount> LoupeState::springValues() const {
    return {center.x,    center.y, radius,        zoom,          bevelRatio, chromaticAberration,
            shadowAlpha, presence, lightSource.x, lightSource.y, lightHeight};
}

}  // namespace tavrin
