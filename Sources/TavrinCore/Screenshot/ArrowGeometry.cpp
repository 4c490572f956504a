#include "TavrinCore/Screenshot/ArrowGeometry.h"

#include <cmath>
#include <numbers>

#include <QPolygonF>
#include <QTransform>

#include "TavrinCore/Screenshot/ArcGeometry.h"
#include "TavrinCore/Screenshot/HandDrawnArrow.h"
#include "TavrinCore/Screenshot/ShapeGeometry.h"

namespace tavrin::ArrowGeometry {

namespace {

constexpr double pi = std::numbers::pi;

struct StyleLengths {
    double base;
    double head;
};

StyleLengths lengths(ArrowStyle style) { return style == ArrowStyle::fancy ? StyleLengths{52, 22} : StyleLengths{50.5, 15.5}; }

double degrees(double radians) { return radians * 180 / pi; }

// Adds the arc to the path in document space (y up): the drawing layer measures angles the other way round.
void addArc(QPainterPath& path, const ArcGeometry& arc) {
    const QRectF box(arc.center.x - arc.radius, arc.center.y - arc.radius, 2 * arc.radius, 2 * arc.radius);
    path.arcTo(box, -degrees(arc.startAngle), -degrees(arc.sweep));
}

// An open V of two barbs at 45 degrees with its point at the tip, opening along the axis towards `toward`.
void addHead(QPainterPath& path, Point tip, Point toward, double length) {
    const double dx = toward.x - tip.x;
    const double dy = toward.y - tip.y;
    if (dx == 0 && dy == 0) {
        return;
    }
    const double theta = std::atan2(dy, dx);
    path.moveTo(tip.x + length * std::cos(theta + pi / 4), tip.y + length * std::sin(theta + pi / 4));
    path.lineTo(tip.x, tip.y);
    path.lineTo(tip.x + length * std::cos(theta - pi / 4), tip.y + length * std::sin(theta - pi / 4));
}

QPainterPath curvedOrDouble(Point from, Point to, std::optional<Point> controlPoint, double length, double thickness,
                            bool twoHeads) {
    const auto [head, k] = curvedHead(length, thickness);
    std::optional<ArcGeometry> arc;
    if (controlPoint && distanceToSegment(*controlPoint, from, to) > straightThreshold) {
        arc = ArcGeometry::through(from, *controlPoint, to);
    }
    QPainterPath path(QPointF(from.x, from.y));
    if (arc) {
        addArc(path, *arc);
        addHead(path, to, arc->pointBackFromEnd(std::min(arc->length(), head)), head);
        if (twoHeads) {
            addHead(path, from, arc->pointFromStart(std::min(arc->length(), head)), head);
        }
    } else {
        path.lineTo(to.x, to.y);
        addHead(path, to, from, head);
        if (twoHeads) {
            addHead(path, from, to, head);
        }
    }
    return ShapeGeometry::stroked(path, curvedOutlineWidth(thickness, k));
}

}  // namespace

QPainterPath path(Point start, Point end, std::optional<Point> controlPoint, double thickness, ArrowStyle style,
                  bool inverse, std::uint64_t seed) {
    const Point from = inverse ? end : start;
    const Point to = inverse ? start : end;
    const double length = std::hypot(to.x - from.x, to.y - from.y);
    if (!(length > 0.01) || !(thickness > 0)) {
        return {};
    }
    switch (style) {
    case ArrowStyle::standard:
    case ArrowStyle::fancy: return straightArrow(from, to, length, thickness, style);
    case ArrowStyle::handDrawn: return HandDrawnArrow::path(from, to, controlPoint, thickness, seed);
    case ArrowStyle::curved: return curvedOrDouble(from, to, controlPoint, length, thickness, false);
    case ArrowStyle::double_: return curvedOrDouble(from, to, controlPoint, length, thickness, true);
    }
    return {};
}

double scale(ArrowStyle style, double length, double thickness) {
    const double base = lengths(style).base;
    const double s = 0.8 + 0.18 * thickness;
    return s * base > length ? length / base : s;
}

QPainterPath straightArrow(Point from, Point to, double length, double thickness, ArrowStyle style) {
    const double s = scale(style, length, thickness);
    const double f = 0.9 * s;
    const double g = 6.5 * f;
    const double l = lengths(style).head * f;
    const double L = length;
    QPolygonF polygon;
    if (style == ArrowStyle::fancy) {
        polygon << QPointF(0, g / 20) << QPointF(L - l + l / 7, g / 1.5) << QPointF(L - l - l / 20, l / 2) << QPointF(L, 0)
                << QPointF(L - l - l / 20, -l / 2) << QPointF(L - l + l / 7, -g / 1.5) << QPointF(0, -g / 20);
    } else {
        polygon << QPointF(0, 0) << QPointF(L - l, g / 3) << QPointF(L - l - l / 20, l / 2) << QPointF(L, 0)
                << QPointF(L - l - l / 20, -l / 2) << QPointF(L - l, -g / 3);
    }
    QPainterPath shape;
    shape.addPolygon(polygon);
    shape.closeSubpath();
    shape.setFillRule(Qt::WindingFill);
    if (style != ArrowStyle::fancy) {
        // The stroke rounds every corner of the polygon.
        shape = ShapeGeometry::stroked(shape, 2 * f).united(shape);
        shape.setFillRule(Qt::WindingFill);
    }
    QTransform place;
    place.translate(from.x, from.y);
    place.rotateRadians(std::atan2(to.y - from.y, to.x - from.x));
    return place.map(shape);
}

std::pair<double, double> curvedHead(double length, double thickness) {
    const double a = length / 3;
    const double b = 1.4 * thickness + 5;
    return {std::min(a, b), a < b ? a / b : 1.0};
}

double curvedOutlineWidth(double thickness, double k) { return thickness * 0.7 * k + 1; }

double distanceToSegment(Point p, Point a, Point b) {
    const double vx = b.x - a.x;
    const double vy = b.y - a.y;
    const double squared = vx * vx + vy * vy;
    if (squared == 0) {
        return std::hypot(p.x - a.x, p.y - a.y);
    }
    const double u = std::clamp(((p.x - a.x) * vx + (p.y - a.y) * vy) / squared, 0.0, 1.0);
    return std::hypot(p.x - (a.x + u * vx), p.y - (a.y + u * vy));
}

std::optional<Point> snapControlPoint(Point point, Point start, Point end) {
    if (distanceToSegment(point, start, end) <= straightThreshold) {
        return std::nullopt;
    }
    return point;
}

Point carryControlPoint(Point c, Point a0, Point b0, Point a1, Point b1) {
    const double tx = b0.x - a0.x;
    const double ty = b0.y - a0.y;
    const double squared = tx * tx + ty * ty;
    if (!(squared > 1e-12)) {
        return {(a1.x + b1.x) / 2, (a1.y + b1.y) / 2};
    }
    const double along = ((c.x - a0.x) * tx + (c.y - a0.y) * ty) / squared;
    const double across = ((c.x - a0.x) * -ty + (c.y - a0.y) * tx) / squared;
    const double nx = b1.x - a1.x;
    const double ny = b1.y - a1.y;
    return {a1.x + along * nx + across * -ny, a1.y + along * ny + across * nx};
}

}  // namespace tavrin::ArrowGeometry
