#include "TavrinCore/Screenshot/HighlighterGeometry.h"

#include <cmath>

#include "TavrinCore/Screenshot/ArrowGeometry.h"
#include "TavrinCore/Screenshot/ShapeGeometry.h"

namespace tavrin::HighlighterGeometry {

namespace {

void simplifyInto(const std::vector<Point>& points, std::size_t first, std::size_t last, double epsilon,
                  std::vector<Point>& kept) {
    double farthest = -1;
    std::size_t split = first;
    for (std::size_t i = first + 1; i < last; ++i) {
        const double distance = ArrowGeometry::distanceToSegment(points[i], points[first], points[last]);
        if (distance > farthest) {
            farthest = distance;
            split = i;
        }
    }
    if (farthest > epsilon) {
        simplifyInto(points, first, split, epsilon, kept);
        simplifyInto(points, split, last, epsilon, kept);
    } else {
        kept.push_back(points[last]);
    }
}

}  // namespace

std::vector<Point> flattened(const ShotPath& path, Point offset) {
    std::vector<Point> points;
    Point current{0, 0};
    const auto moved = [offset](Point p) { return Point{p.x + offset.x, p.y + offset.y}; };
    for (const auto& element : path.elements) {
        const auto& p = element.points;
        switch (element.kind) {
        case ShotPathElement::Kind::move:
        case ShotPathElement::Kind::line:
            current = moved(p[0]);
            points.push_back(current);
            break;
        case ShotPathElement::Kind::quad: {
            const Point c = moved(p[0]);
            const Point e = moved(p[1]);
            for (int i = 1; i <= 8; ++i) {
                const double t = i / 8.0;
                const double u = 1 - t;
                points.push_back({u * u * current.x + 2 * u * t * c.x + t * t * e.x,
                                  u * u * current.y + 2 * u * t * c.y + t * t * e.y});
            }
            current = e;
            break;
        }
        case ShotPathElement::Kind::curve: {
            const Point c1 = moved(p[0]);
            const Point c2 = moved(p[1]);
            const Point e = moved(p[2]);
            for (int i = 1; i <= 8; ++i) {
                const double t = i / 8.0;
                const double u = 1 - t;
                const double a = u * u * u;
                const double b = 3 * u * u * t;
                const double c = 3 * u * t * t;
                const double d = t * t * t;
                points.push_back({a * current.x + b * c1.x + c * c2.x + d * e.x, a * current.y + b * c1.y + c * c2.y + d * e.y});
            }
            current = e;
            break;
        }
        case ShotPathElement::Kind::close: break;
        }
    }
    return points;
}

std::vector<Point> simplify(const std::vector<Point>& points, double epsilon) {
    if (points.size() < 3) {
        return points;
    }
    std::vector<Point> kept{points.front()};
    simplifyInto(points, 0, points.size() - 1, epsilon, kept);
    return kept;
}

QPainterPath outline(const ShotPath& path, Point offset, double thickness) {
    const auto points = simplify(flattened(path, offset), std::max(thickness / 10, 0.5));
    if (points.empty()) {
        return {};
    }
    QPainterPath line(QPointF(points[0].x, points[0].y));
    if (points.size() == 1) {
        line.lineTo(points[0].x, points[0].y);
    }
    for (std::size_t i = 1; i < points.size(); ++i) {
        line.lineTo(points[i].x, points[i].y);
    }
    const QPainterPath band = ShapeGeometry::stroked(line, thickness, Qt::FlatCap, Qt::RoundJoin);
    QPainterPath marker = ShapeGeometry::stroked(band, thickness).united(band);
    marker.setFillRule(Qt::WindingFill);
    return marker;
}

}  // namespace tavrin::HighlighterGeometry
