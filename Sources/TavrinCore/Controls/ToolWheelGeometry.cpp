#include "TavrinCore/Controls/ToolWheelGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tavrin {
namespace {

constexpr double pi = std::numbers::pi;

QPointF qt(Point p) { return {p.x, p.y}; }

double degrees(double radians) { return radians * 180 / pi; }

// Appends an arc of the circle around `center` from angle `from` to angle `to` (counter-clockwise on the screen
// when `to` is greater).
void appendArc(QPainterPath& path, Point center, double radius, double from, double to) {
    const QRectF bounds(center.x - radius, center.y - radius, 2 * radius, 2 * radius);
    path.arcTo(bounds, degrees(from), degrees(to - from));
}

}  // namespace

bool ToolWheelGeometry::Arc::isFullCircle() const { return span >= 2 * pi - 1e-9; }

ToolWheelGeometry::Arc ToolWheelGeometry::Arc::top() { return {pi, pi}; }

ToolWheelGeometry::Arc ToolWheelGeometry::Arc::right() { return {pi / 2, pi}; }

ToolWheelGeometry::Arc ToolWheelGeometry::Arc::full(int count) {
    const double n = count >= 2 ? count : 1;
    return {count == 3 ? pi / n + pi : pi / n + pi / 2, 2 * pi};
}

double ToolWheelGeometry::centerAngle(int index, int count, const Arc& arc) {
    return arc.start - (index + 0.5) * arc.span / std::max(count, 1);
}

ToolWheelGeometry::Petal ToolWheelGeometry::petal(int index, int count, const Arc& arc) {
    return {centerAngle(index, count, arc), arc.span / std::max(count, 1), gapWidth, innerRadius, outerRadius};
}

Point ToolWheelGeometry::labelPosition(int index, int count, const Arc& arc, Point center) {
    return point(center, labelRadius, centerAngle(index, count, arc));
}

Point ToolWheelGeometry::point(Point center, double radius, double angle) {
    return {center.x + radius * std::cos(angle), center.y - radius * std::sin(angle)};
}

double ToolWheelGeometry::angleAlongArc(Point p, Point center, const Arc& arc) {
    const double theta = std::atan2(center.y - p.y, p.x - center.x);
    double a = std::fmod(arc.start - theta, 2 * pi);
    if (a < 0) {
        a += 2 * pi;
    }
    return a >= 2 * pi ? 0 : a;
}

std::optional<int> ToolWheelGeometry::petalIndex(Point p, Point center, int count, const Arc& arc) {
    if (count <= 0) {
        return std::nullopt;
    }
    const double d = std::hypot(p.x - center.x, center.y - p.y);
    if (d < innerRadius || d > outerRadius) {
        return std::nullopt;
    }
    const double a = angleAlongArc(p, center, arc);
    if (a > arc.span) {
        return std::nullopt;
    }
    return std::min(static_cast<int>(a / (arc.span / count)), count - 1);
}

QPainterPath ToolWheelGeometry::path(const Petal& petal, Point center) {
    const double h = petal.gapWidth / 2;
    const double ri = petal.innerRadius;
    const double ro = petal.outerRadius;
    const auto inset = [h](double r) { return std::asin(std::min(0.95, h / std::max(r, h + 0.01))); };
    const auto at = [center](double r, double a) { return qt(point(center, r, a)); };

    const double a0 = petal.centerAngle - petal.sectorAngle / 2;
    const double a1 = petal.centerAngle + petal.sectorAngle / 2;
    const double o0 = a0 + inset(ro);
    const double o1 = a1 - inset(ro);
    const double i0 = a0 + inset(ri);
    const double i1 = a1 - inset(ri);
    const double phiO = std::min(0.15, 0.24 * (o1 - o0));
    const double phiI = std::min(0.18, 0.18 * (i1 - i0));
    const double rC = ri / std::max(0.01, std::cos(phiI));
    const double rS = ri * std::tan(phiI) + rC;
    const double rM = std::max(ro - 20.16, rS);

    QPainterPath shape;
    shape.setFillRule(Qt::WindingFill);
    shape.moveTo(at(rS, a0 + inset(rS)));
    shape.lineTo(at(rM, a0 + inset(rM)));
    shape.quadTo(at(ro, o0), at(ro, o0 + phiO));
    appendArc(shape, center, ro, o0 + phiO, o1 - phiO);
    shape.quadTo(at(ro, o1), at(rM, a1 - inset(rM)));
    shape.lineTo(at(rS, a1 - inset(rS)));
    shape.quadTo(at(rC, a1 - inset(rC)), at(ri, i1 - phiI));
    if (ri > 0) {
        appendArc(shape, center, ri, i1 - phiI, i0 + phiI);
    }
    shape.quadTo(at(rC, a0 + inset(rC)), at(rS, a0 + inset(rS)));
    shape.closeSubpath();
    return shape;
}

QPainterPath ToolWheelGeometry::ringPath(Point center, double inner, double outer, const Arc& arc) {
    QPainterPath shape;
    shape.setFillRule(Qt::WindingFill);
    if (arc.isFullCircle()) {
        shape.moveTo(qt(point(center, outer, 0)));
        appendArc(shape, center, outer, 0, -2 * pi);
        shape.closeSubpath();
        if (inner > 0) {
            shape.moveTo(qt(point(center, inner, 0)));
            appendArc(shape, center, inner, 0, 2 * pi);
            shape.closeSubpath();
        }
        return shape;
    }
    const double end = arc.start - arc.span;
    shape.moveTo(qt(point(center, outer, arc.start)));
    appendArc(shape, center, outer, arc.start, end);
    if (inner <= 0) {
        shape.lineTo(qt(center));
    } else {
        shape.lineTo(qt(point(center, inner, end)));
        appendArc(shape, center, inner, end, arc.start);
    }
    shape.closeSubpath();
    return shape;
}

QPainterPath ToolWheelGeometry::fanBackdropPath(Point center, double inner, double outer, const Arc& arc) {
    return path({arc.middle(), arc.span, -2 * fanBackdropSideMargin, inner, outer}, center);
}

}  // namespace tavrin
