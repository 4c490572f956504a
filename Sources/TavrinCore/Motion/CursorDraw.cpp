#include "TavrinCore/Motion/CursorDraw.h"

namespace tavrin {

CursorFrame CursorFrame::lerp(const CursorFrame& o, double t) const {
    auto mix = [t](double a, double b) { return a + (b - a) * t; };
    return {{mix(hotspot.x, o.hotspot.x), mix(hotspot.y, o.hotspot.y)},
            mix(scale, o.scale),
            mix(rotation, o.rotation),
            mix(opacity, o.opacity),
            mix(fadeBlur, o.fadeBlur),
            mix(motionBlur, o.motionBlur)};
}

}  // namespace tavrin
