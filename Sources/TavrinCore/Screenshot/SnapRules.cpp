#include "TavrinCore/Screenshot/SnapRules.h"

#include <cmath>
#include <numbers>

namespace tavrin::SnapRules {

namespace {

// The sign of a difference, zero counting as positive.
double sign(double value) { return value < 0 ? -1 : 1; }

double threshold(bool soft) { return soft ? 4 : 10; }

}  // namespace

Point keepRatio(Point anchor, Point dragged, Size ratio) {
    if (!(ratio.width > 0 && ratio.height > 0)) {
        return dragged;
    }
    const double dx = std::abs(dragged.x - anchor.x);
    const double dy = std::abs(dragged.y - anchor.y);
    Size size = dy > dx * ratio.height / ratio.width ? Size{ratio.width * dy / ratio.height, dy}
                                                     : Size{dx, dx * ratio.height / ratio.width};
    return {anchor.x + sign(dragged.x - anchor.x) * size.width, anchor.y + sign(dragged.y - anchor.y) * size.height};
}

Point squareCorner(Point anchor, Point dragged) {
    const double side = std::max(std::abs(dragged.x - anchor.x), std::abs(dragged.y - anchor.y));
    return {anchor.x + sign(dragged.x - anchor.x) * side, anchor.y + sign(dragged.y - anchor.y) * side};
}

Point snapAngle(Point from, Point to) {
    const double distance = std::hypot(to.x - from.x, to.y - from.y);
    if (!(distance > 0)) {
        return to;
    }
    constexpr double step = std::numbers::pi / 4;
    const double angle = std::round(std::atan2(to.y - from.y, to.x - from.x) / step) * step;
    return {from.x + distance * std::cos(angle), from.y + distance * std::sin(angle)};
}

Rect snapRect(const Rect& rect, const Rect& bounds, bool soft, bool centre) {
    const double limit = threshold(soft);
    const Rect s = rect.standardized();
    Rect r = s;
    const auto snapAxis = [&](double& origin, double minimum, double maximum, double middle, double extent,
                              double bMinimum, double bMaximum) {
        if (std::abs(minimum - bMinimum) <= limit) {
            origin = bMinimum;
        } else if (std::abs(maximum - bMaximum) <= limit) {
            origin = bMaximum - extent;
        } else if (centre && std::abs(minimum - (middle - extent / 2)) <= limit) {
            origin = middle - extent / 2;
        }
    };
    snapAxis(r.origin.x, s.minX(), s.maxX(), bounds.midX(), s.width(), bounds.minX(), bounds.maxX());
    snapAxis(r.origin.y, s.minY(), s.maxY(), bounds.midY(), s.height(), bounds.minY(), bounds.maxY());
    return r;
}

Point snapPoint(Point point, const Rect& bounds, bool soft) {
    const double limit = threshold(soft);
    const auto snap = [limit](double value, double minimum, double maximum) {
        if (std::abs(value - minimum) <= limit) {
            return minimum;
        }
        return std::abs(value - maximum) <= limit ? maximum : value;
    };
    return {snap(point.x, bounds.minX(), bounds.maxX()), snap(point.y, bounds.minY(), bounds.maxY())};
}

}  // namespace tavrin::SnapRules
