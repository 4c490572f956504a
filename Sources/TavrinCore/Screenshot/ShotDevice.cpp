#include "TavrinCore/Screenshot/ShotDevice.h"

#include <cmath>
#include <functional>

#include "TavrinCore/Foundation/HashCombine.h"

namespace tavrin {

double ShotDevice::validZoom(double zoom) {
    return std::isfinite(zoom) ? std::clamp(zoom, minimumZoom, maximumZoom) : 1.0;
}

Point ShotDevice::validFocus(Point focus) {
    if (!std::isfinite(focus.x) || !std::isfinite(focus.y)) {
        return {0.5, 0.5};
    }
    return {std::clamp(focus.x, 0.0, 1.0), std::clamp(focus.y, 0.0, 1.0)};
}

std::size_t ShotDevice::hashValue() const {
    std::size_t seed = 0;
    hashCombine(seed, frameEnabled ? 1.0 : 0.0);
    hashCombine(seed, frameKey ? 1.0 : 0.0);
    if (frameKey) {
        hashCombine(seed, static_cast<double>(std::hash<std::string>{}(*frameKey)));
    }
    hashCombine(seed, flipped ? 1.0 : 0.0);
    hashCombine(seed, zoom);
    hashCombine(seed, focus.x);
    hashCombine(seed, focus.y);
    return seed;
}

}  // namespace tavrin
