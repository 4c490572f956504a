#include "TavrinCore/Screenshot/ArcGeometry.h"

#include <cmath>
#include <numbers>

namespace tavrin {

namespace {

double turn(double angle) {
    constexpr double full = 2 * std::numbers::pi;
    double value = std::fmod(angle, full);
    if (value < 0) {
        value += full;
    }
    return value;
}

}  // namespace

std::optional<ArcGeometry> ArcGeometry::through(Point start, Point middle, Point end) {
    const auto [x1, y1] = start;
    const auto [x2, y2] = middle;
    const auto [x3, y3] = end;
    const double d = 2 * (x1 * (y2 - y3) + x2 * (y3 - y1) + x3 * (y1 - y2));
    if (!(std::abs(d) > 1e-9)) {
        return std::nullopt;
    }
    const double s1 = x1 * x1 + y1 * y1;
    const double s2 = x2 * x2 + y2 * y2;
    const double s3 = x3 * x3 + y3 * y3;
    const Point center{(s1 * (y2 - y3) + s2 * (y3 - y1) + s3 * (y1 - y2)) / d,
                       (s1 * (x3 - x2) + s2 * (x1 - x3) + s3 * (x2 - x1)) / d};
    const double radius = std::hypot(x1 - center.x, y1 - center.y);
    if (!(radius > 0) || !std::isfinite(radius)) {
        return std::nullopt;
    }
    const double startAngle = std::atan2(y1 - center.y, x1 - center.x);
    const double m = turn(std::atan2(y2 - center.y, x2 - center.x) - startAngle);
    const double e = turn(std::atan2(y3 - center.y, x3 - center.x) - startAngle);
    const double sweep = m < e ? e : e - 2 * std::numbers::pi;
    return ArcGeometry{center, radius, startAngle, sweep};
}

double ArcGeometry::length() const { return std::abs(sweep) * radius; }

Point ArcGeometry::pointAt(double angle) const {
    return {center.x + radius * std::cos(angle), center.y + radius * std::sin(angle)};
}

Point ArcGeometry::pointFromStart(double distance) const { return pointAt(startAngle + direction() * distance / radius); }

Point ArcGeometry::pointBackFromEnd(double distance) const { return pointAt(endAngle() - direction() * distance / radius); }

std::vector<Point> ArcGeometry::points(int count, double fraction) const {
    std::vector<Point> result;
    result.reserve(static_cast<std::size_t>(count) + 1);
    for (int i = 0; i <= count; ++i) {
        result.push_back(pointAt(startAngle + fraction * sweep * i / count));
    }
    return result;
}

}  // namespace tavrin
