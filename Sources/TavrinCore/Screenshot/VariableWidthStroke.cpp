#include "TavrinCore/Screenshot/VariableWidthStroke.h"

#include <cmath>

namespace tavrin::VariableWidthStroke {

namespace {

// A circle drawn counter-clockwise (y up) from four cubic quarter arcs.
void addDisc(QPainterPath& path, Point c, double r) {
    constexpr double k = 0.5522847498307936;
    path.moveTo(c.x + r, c.y);
    path.cubicTo(c.x + r, c.y + k * r, c.x + k * r, c.y + r, c.x, c.y + r);
    path.cubicTo(c.x - k * r, c.y + r, c.x - r, c.y + k * r, c.x - r, c.y);
    path.cubicTo(c.x - r, c.y - k * r, c.x - k * r, c.y - r, c.x, c.y - r);
    path.cubicTo(c.x + k * r, c.y - r, c.x + r, c.y - k * r, c.x + r, c.y);
    path.closeSubpath();
}

void addQuad(QPainterPath& path, Point a, Point b, Point c, Point d) {
    // Counter-clockwise like the discs: a positive signed area.
    const double area = (a.x * b.y - b.x * a.y) + (b.x * c.y - c.x * b.y) + (c.x * d.y - d.x * c.y) + (d.x * a.y - a.x * d.y);
    if (area < 0) {
        std::swap(b, d);
    }
    path.moveTo(a.x, a.y);
    path.lineTo(b.x, b.y);
    path.lineTo(c.x, c.y);
    path.lineTo(d.x, d.y);
    path.closeSubpath();
}

}  // namespace

std::vector<double> arcLengthFractions(const std::vector<Point>& points) {
    std::vector<double> fractions(points.size(), 0.0);
    double total = 0;
    for (std::size_t i = 1; i < points.size(); ++i) {
        total += std::hypot(points[i].x - points[i - 1].x, points[i].y - points[i - 1].y);
        fractions[i] = total;
    }
    if (total > 0) {
        for (double& fraction : fractions) {
            fraction /= total;
        }
    } else {
        std::fill(fractions.begin(), fractions.end(), 0.0);
    }
    return fractions;
}

QPainterPath outline(const std::vector<Point>& points, const std::vector<double>& widths) {
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    const std::size_t count = std::min(points.size(), widths.size());
    for (std::size_t i = 0; i < count; ++i) {
        if (widths[i] > 0) {
            addDisc(path, points[i], widths[i] / 2);
        }
    }
    for (std::size_t i = 0; i + 1 < count; ++i) {
        const Point p = points[i];
        const Point q = points[i + 1];
        const double length = std::hypot(q.x - p.x, q.y - p.y);
        if (!(length > 1e-6)) {
            continue;
        }
        const Point n{-(q.y - p.y) / length, (q.x - p.x) / length};
        const double hp = widths[i] / 2;
        const double hq = widths[i + 1] / 2;
        addQuad(path, {p.x - n.x * hp, p.y - n.y * hp}, {q.x - n.x * hq, q.y - n.y * hq}, {q.x + n.x * hq, q.y + n.y * hq},
                {p.x + n.x * hp, p.y + n.y * hp});
    }
    return path;
}

}  // namespace tavrin::VariableWidthStroke
