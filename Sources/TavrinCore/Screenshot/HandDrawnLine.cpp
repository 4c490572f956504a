#include "TavrinCore/Screenshot/HandDrawnLine.h"

#include <cmath>

#include "TavrinCore/Screenshot/HandDrawnArrow.h"
#include "TavrinCore/Screenshot/ShapeGeometry.h"

namespace tavrin::HandDrawnLine {

QPainterPath path(Point start, Point end, double thickness, std::uint64_t seed) {
    if (!(std::hypot(end.x - start.x, end.y - start.y) > 0.5)) {
        return ShapeGeometry::line(start, end, thickness);
    }
    const auto r = HandDrawnArrow::randoms(seed);
    const double width = std::max(0.5, thickness);
    return HandDrawnArrow::tapered(HandDrawnArrow::straightShaft(start, end, width, r), width, HandDrawnArrow::easeMode(r));
}

}  // namespace tavrin::HandDrawnLine
