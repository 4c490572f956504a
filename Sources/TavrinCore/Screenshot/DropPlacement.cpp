#include "TavrinCore/Screenshot/DropPlacement.h"

#include <algorithm>

namespace tavrin::DropPlacement {

std::string_view title(Side side) {
    switch (side) {
    case Side::left: return "Place on the left";
    case Side::right: return "Place on the right";
    case Side::top: return "Place on the top";
    case Side::bottom: return "Place on the bottom";
    }
    return {};
}

Side side(Point point, const Rect& r) {
    const std::array<double, 4> distances{point.x - r.minX(), r.maxX() - point.x, r.maxY() - point.y, point.y - r.minY()};
    const auto nearest = std::min_element(distances.begin(), distances.end());
    return allSides[static_cast<std::size_t>(nearest - distances.begin())];
}

Rect rect(Size size, Side side, const Rect& crop) {
    switch (side) {
    case Side::left: return Rect(crop.minX() - size.width, crop.midY() - size.height / 2, size.width, size.height);
    case Side::right: return Rect(crop.maxX(), crop.midY() - size.height / 2, size.width, size.height);
    case Side::top: return Rect(crop.midX() - size.width / 2, crop.maxY(), size.width, size.height);
    case Side::bottom: return Rect(crop.midX() - size.width / 2, crop.minY() - size.height, size.width, size.height);
    }
    return Rect::null();
}

Rect clamped(const Rect& r, const Rect& bounds) {
    if (!(r.width() > 0 && r.height() > 0 && bounds.width() > 0 && bounds.height() > 0)) {
        return r;
    }
    const double s = std::min({1.0, bounds.width() / r.width(), bounds.height() / r.height()});
    const double width = s * r.width();
    const double height = s * r.height();
    const double x = std::min(std::max(r.midX() - width / 2, bounds.minX()), bounds.maxX() - width);
    const double y = std::min(std::max(r.midY() - height / 2, bounds.minY()), bounds.maxY() - height);
    return Rect(x, y, width, height);
}

}  // namespace tavrin::DropPlacement
