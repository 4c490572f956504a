#include "TavrinCore/Screenshot/DevicePlacement.h"

#include <algorithm>
#include <cmath>

#include "TavrinCore/Screenshot/ShotDevice.h"

namespace tavrin::DevicePlacement {

Point clampedFocus(Point focus, double zoom) {
    const double z = ShotDevice::validZoom(zoom);
    const double half = 0.5 / z;
    const double lo = std::min(half, 1 - half);
    const double hi = std::max(half, 1 - half);
    const auto clampOne = [lo, hi](double value) { return std::isfinite(value) ? std::clamp(value, lo, hi) : 0.5; };
    return {clampOne(focus.x), clampOne(focus.y)};
}

Rect viewRect(Size composition, double zoom, Point focus) {
    const double z = ShotDevice::validZoom(zoom);
    const Point f = clampedFocus(focus, z);
    const auto origin = [z](double extent, double fraction) {
        const double spare = extent - extent / z;
        return std::clamp(fraction * extent - extent / (2 * z), std::min(0.0, spare), std::max(0.0, spare));
    };
    return Rect(origin(composition.width, f.x), origin(composition.height, f.y), composition.width / z,
                composition.height / z);
}

Point snapped(Point focus, double zoom, Size composition, double threshold) {
    const double z = ShotDevice::validZoom(zoom);
    Point f = clampedFocus(focus, z);
    const double m = 0.5 / z;
    const auto snapOne = [m, threshold](double& value, double extent) {
        if (!(extent > 0)) {
            return;
        }
        if (std::abs(extent * value - extent * 0.5) <= threshold) {
            value = 0.5;
        } else if (std::abs((value - m) * extent) <= threshold) {
            value = m;
        } else if (std::abs(extent * (1 - (value + m))) <= threshold) {
            value = 1 - m;
        }
    };
    snapOne(f.x, composition.width);
    snapOne(f.y, composition.height);
    return f;
}

}  // namespace tavrin::DevicePlacement
