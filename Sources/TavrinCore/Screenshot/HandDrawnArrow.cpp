#include "TavrinCore/Screenshot/HandDrawnArrow.h"

#include <cmath>
#include <numbers>

#include "TavrinCore/Screenshot/ArcGeometry.h"
#include "TavrinCore/Screenshot/ArrowGeometry.h"
#include "TavrinCore/Screenshot/VariableWidthStroke.h"

namespace tavrin::HandDrawnArrow {

namespace {

constexpr double pi = std::numbers::pi;

Point add(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
Point sub(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
Point mul(Point a, double k) { return {a.x * k, a.y * k}; }
double length(Point v) { return std::hypot(v.x, v.y); }
// Turns counter-clockwise.
Point rotate(double angle, Point v) {
    return {v.x * std::cos(angle) - v.y * std::sin(angle), v.x * std::sin(angle) + v.y * std::cos(angle)};
}

Point cubic(Point p0, Point p1, Point p2, Point p3, double t) {
    const double u = 1 - t;
    const double a = u * u * u;
    const double b = 3 * u * u * t;
    const double c = 3 * u * t * t;
    const double d = t * t * t;
    return {a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y};
}

std::vector<Point> jittered(Point from, Point to, int n, const Randoms& r) {
    static constexpr double weights[9] = {0, 0.3, 1, 1, 1, 1, 1, 0.3, 0};
    const double u = length(sub(to, from)) * 0.03 / 8;
    std::array<Point, 9> p{};
    for (int i = 0; i < 9; ++i) {
        const Point along = add(from, mul(sub(to, from), i / 8.0));
        p[i] = {along.x + (2 * r[64 + 2 * i] - 1) * weights[i] * u, along.y + (2 * r[65 + 2 * i] - 1) * weights[i] * u};
    }
    const int k = n < 16 ? 2 : n / 8;
    const auto at = [&p](int i) { return p[static_cast<std::size_t>(std::clamp(i, 0, 8))]; };
    std::vector<Point> points{p[0]};
    for (int i = 0; i < 8; ++i) {
        const Point c1 = add(at(i), mul(sub(at(i + 1), at(i - 1)), 1.0 / 6));
        const Point c2 = sub(at(i + 1), mul(sub(at(i + 2), at(i)), 1.0 / 6));
        for (int j = 1; j <= k; ++j) {
            points.push_back(cubic(at(i), c1, c2, at(i + 1), static_cast<double>(j) / k));
        }
    }
    return points;
}

}  // namespace

Ease easeMode(const Randoms& r) {
    const auto index = static_cast<std::size_t>(std::floor(r[18] * 2.98));
    return easeModes[std::min<std::size_t>(index, 2)];
}

double ease(Ease mode, double f) {
    switch (mode) {
    case Ease::bothEnds: return std::cos(2 * pi * f) / 2 + 0.5;
    case Ease::thinning: return (1 - f) * (1 - f);
    case Ease::pinched:
        if (f < 0.4) {
            return 1 - f * f / 0.32;
        }
        if (f < 0.8) {
            return (f - 0.8) * (f - 0.8) / 0.32;
        }
        if (f < 0.9) {
            return (f - 0.8) * (f - 0.8) / 0.02;
        }
        return 1 - 50 * (1 - f) * (1 - f);
    }
    return 0;
}

Randoms randoms(std::uint64_t seed) {
    Randoms values{};
    std::uint64_t state = seed;
    for (double& value : values) {
        state += 0x9E3779B97F4A7C15ULL;
        std::uint64_t z = state;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        z = z ^ (z >> 31);
        value = static_cast<double>(z >> 11) * 0x1.0p-53;
    }
    return values;
}

double width(double thickness, double length) { return std::min(length / 15, 0.7 * thickness + 1); }

double headLength(double width, double length) {
    double growth = 1;
    if (length < 200) {
        growth = length / 200;
    } else if (length > 520) {
        growth = 1 / std::max(0.8, 1 - (length - 520) / 1000);
    }
    return std::sqrt(width) * 20 * growth;
}

std::vector<Point> straightShaft(Point from, Point to, double width, const Randoms& r) {
    const double span = length(sub(to, from)) / std::max(1.0, 0.2 * width);
    const int n = static_cast<int>(std::clamp(std::trunc(span), 12.0, 120.0));
    if (r[11] < 0.25) {
        return jittered(from, to, n, r);
    }
    const double alpha = (0.06 * r[11] - 0.03) * pi;
    const double beta = (0.02 * r[12] - 0.01) * pi;
    const Point c1 = add(from, rotate(alpha, mul(sub(to, from), 0.33)));
    const Point c2 = add(to, rotate(beta, mul(sub(from, to), 0.33)));
    std::vector<Point> points;
    points.reserve(static_cast<std::size_t>(n) + 1);
    for (int i = 0; i <= n; ++i) {
        points.push_back(cubic(from, c1, c2, to, static_cast<double>(i) / n));
    }
    return points;
}

std::vector<Point> headPoints(Point tip, Point back, double length, double width, bool narrow, const Randoms& r) {
    const double h = std::max(0.0, std::sqrt(width) - 2) + 9;
    double theta1 = (h + 2 * r[13]) * pi * pi / 180;
    double theta2 = (h + 2 * r[14]) * pi * pi / 180;
    double f1 = 0.8 + 0.4 * r[15];
    double f2 = 0.8 + 0.4 * r[16];
    if (narrow) {
        theta1 *= 0.66;
        theta2 = theta1;
        f1 = 1;
        f2 = 1;
    }
    const Point e1 = add(tip, mul(rotate(theta1, mul(back, length)), f1));
    const Point e2 = add(tip, mul(rotate(-theta2, mul(back, length)), f2));
    const double gamma1 = (0.1 * r[19] - 0.08) * pi;
    const double gamma2 = -(0.1 * r[20] - 0.08) * pi;
    const Point a1 = add(e1, rotate(gamma1, mul(sub(tip, e1), 0.5)));
    const Point a2 = add(tip, mul(sub(e1, tip), 0.1));
    const Point b1 = add(tip, mul(sub(e2, tip), 0.1));
    const Point b2 = add(e2, rotate(gamma2, mul(sub(tip, e2), 0.5)));
    const int m = std::max(8, static_cast<int>(std::trunc(length / std::max(1.0, 0.2 * width))));
    std::vector<Point> points;
    points.reserve(2 * static_cast<std::size_t>(m) + 1);
    for (int j = 0; j <= m; ++j) {
        points.push_back(cubic(e1, a1, a2, tip, static_cast<double>(j) / m));
    }
    for (int j = 1; j <= m; ++j) {
        points.push_back(cubic(tip, b1, b2, e2, static_cast<double>(j) / m));
    }
    return points;
}

QPainterPath tapered(const std::vector<Point>& points, double width, Ease mode) {
    const auto fractions = VariableWidthStroke::arcLengthFractions(points);
    std::vector<double> widths;
    widths.reserve(points.size());
    for (const double f : fractions) {
        widths.push_back(0.8 * width + 0.4 * width * ease(mode, f));
    }
    return VariableWidthStroke::outline(points, widths);
}

QPainterPath path(Point start, Point end, std::optional<Point> controlPoint, double thickness, std::uint64_t seed) {
    const Point a = start;
    const Point b = end;
    const double total = length(sub(b, a));
    if (!(total > 0.5)) {
        return {};
    }
    const Randoms r = randoms(seed);
    const Ease mode = easeMode(r);
    const double w = width(thickness, total);
    const double head = headLength(w, total);
    const bool narrow = r[62] < 0.25;

    std::vector<Point> shaft;
    Point back;
    std::optional<ArcGeometry> arc;
    if (controlPoint && ArrowGeometry::distanceToSegment(*controlPoint, a, b) > ArrowGeometry::straightThreshold) {
        arc = ArcGeometry::through(a, *controlPoint, b);
    }
    if (arc) {
        double gap = 0.7 * w;
        if (r[10] < 0.25) {
            gap += 2 * w;
        }
        if (narrow) {
            gap += 0.9 * head - 0.5 * w;
        }
        shaft = arc->points(50, std::max(0.05, 1 - gap / arc->length()));
        const Point toArc = sub(arc->pointBackFromEnd(std::min(arc->length(), head)), b);
        const double toArcLength = length(toArc);
        back = toArcLength > 0 ? mul(toArc, 1 / toArcLength) : Point{-1, 0};
    } else {
        const Point d = mul(sub(b, a), 1 / total);
        double shaftLength = narrow ? total - 0.3 * w - 0.88 * head : total - 0.8 * w;
        if (r[10] < 0.25) {
            shaftLength -= 2 * w;
        }
        shaftLength = std::max(shaftLength, 0.1 * total);
        shaft = straightShaft(a, add(a, mul(d, shaftLength)), w, r);
        back = {-d.x, -d.y};
    }
    QPainterPath outline = tapered(shaft, w, mode);
    outline.addPath(tapered(headPoints(b, back, head, w, narrow, r), w, mode));
    outline.setFillRule(Qt::WindingFill);
    return outline;
}

}  // namespace tavrin::HandDrawnArrow
