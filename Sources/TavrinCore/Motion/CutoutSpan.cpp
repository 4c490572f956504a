#include "TavrinCore/Motion/CutoutSpan.h"

namespace tavrin {

Rect CutoutSpan::placing(const Rect& rect, double contentAspect, const Rect& bounds, double x01) const {
    const double contentWidth = std::max(rect.width(), rect.height() * contentAspect);
    const double contentMinX = rect.midX() - 0.5 * contentWidth;
    const double lo = std::max(rect.minX(), contentMinX + minX01 * contentWidth);
    const double hi = std::min(rect.maxX(), contentMinX + maxX01 * contentWidth);
    if (!(hi > lo)) {
        return rect;
    }
    const double dx = bounds.minX() + x01 * (bounds.width() - (hi - lo)) - lo;
    return Rect(rect.origin.x + dx, rect.origin.y, rect.size.width, rect.size.height);
}

}  // namespace tavrin
