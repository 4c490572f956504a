#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

namespace tavrin {

struct Point {
    double x = 0;
    double y = 0;
    bool operator==(const Point&) const = default;
};

inline Point midpoint(Point a, Point b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2}; }

struct Size {
    double width = 0;
    double height = 0;
    bool operator==(const Size&) const = default;
};

// A rectangle with the rules of the platform rectangle type the data model was defined over: a null rectangle
// (no position at all), standardising negative extents, intersection and union.
struct Rect {
    Point origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(double x, double y, double width, double height) : origin{x, y}, size{width, height} {}
    constexpr Rect(Point origin, Size size) : origin(origin), size(size) {}

    static constexpr Rect null() {
        constexpr double inf = std::numeric_limits<double>::infinity();
        return Rect(inf, inf, 0, 0);
    }
    static constexpr Rect zero() { return Rect(); }

    bool isNull() const { return std::isinf(origin.x) || std::isinf(origin.y); }
    // Null, or no area.
    bool isEmpty() const { return isNull() || size.width == 0 || size.height == 0; }

    Rect standardized() const {
        if (isNull()) {
            return *this;
        }
        Rect r = *this;
        if (r.size.width < 0) {
            r.origin.x += r.size.width;
            r.size.width = -r.size.width;
        }
        if (r.size.height < 0) {
            r.origin.y += r.size.height;
            r.size.height = -r.size.height;
        }
        return r;
    }

    double x() const { return origin.x; }
    double y() const { return origin.y; }
    double width() const { return size.width; }
    double height() const { return size.height; }
    double minX() const { return std::min(origin.x, origin.x + size.width); }
    double maxX() const { return std::max(origin.x, origin.x + size.width); }
    double minY() const { return std::min(origin.y, origin.y + size.height); }
    double maxY() const { return std::max(origin.y, origin.y + size.height); }
    double midX() const { return origin.x + size.width / 2; }
    double midY() const { return origin.y + size.height / 2; }
    Point center() const { return {midX(), midY()}; }

    // The shared part; the null rectangle when the two are apart (touching edges give a zero-sized rectangle).
    Rect intersection(const Rect& other) const {
        if (isNull() || other.isNull()) {
            return null();
        }
        const Rect a = standardized();
        const Rect b = other.standardized();
        const double x0 = std::max(a.origin.x, b.origin.x);
        const double y0 = std::max(a.origin.y, b.origin.y);
        const double x1 = std::min(a.maxX(), b.maxX());
        const double y1 = std::min(a.maxY(), b.maxY());
        if (x1 < x0 || y1 < y0) {
            return null();
        }
        return Rect(x0, y0, x1 - x0, y1 - y0);
    }
    bool intersects(const Rect& other) const {
        const Rect r = intersection(other);
        return !r.isNull() && !r.isEmpty();
    }
    // The smallest rectangle holding both; a null rectangle is ignored.
    Rect unionWith(const Rect& other) const {
        if (isNull()) {
            return other.standardized();
        }
        if (other.isNull()) {
            return standardized();
        }
        const double x0 = std::min(minX(), other.minX());
        const double y0 = std::min(minY(), other.minY());
        const double x1 = std::max(maxX(), other.maxX());
        const double y1 = std::max(maxY(), other.maxY());
        return Rect(x0, y0, x1 - x0, y1 - y0);
    }
    // Points on the minimum edges are inside, points on the maximum edges are not.
    bool contains(Point p) const {
        if (isNull() || isEmpty()) {
            return false;
        }
        return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY();
    }
    bool contains(const Rect& other) const {
        if (isNull() || other.isNull()) {
            return false;
        }
        return unionWith(other) == standardized();
    }
    // Inset on every side; the null rectangle when nothing is left.
    Rect insetBy(double dx, double dy) const {
        if (isNull()) {
            return *this;
        }
        Rect r = standardized();
        r.origin.x += dx;
        r.origin.y += dy;
        r.size.width -= 2 * dx;
        r.size.height -= 2 * dy;
        if (r.size.width < 0 || r.size.height < 0) {
            return null();
        }
        return r;
    }
    Rect offsetBy(double dx, double dy) const {
        if (isNull()) {
            return *this;
        }
        Rect r = standardized();
        r.origin.x += dx;
        r.origin.y += dy;
        return r;
    }
    // The smallest rectangle on whole numbers holding this one.
    Rect integral() const {
        if (isNull()) {
            return *this;
        }
        const Rect r = standardized();
        const double x0 = std::floor(r.origin.x);
        const double y0 = std::floor(r.origin.y);
        return Rect(x0, y0, std::ceil(r.maxX()) - x0, std::ceil(r.maxY()) - y0);
    }

    // Scaled by min(container ÷ size) on both axes, at most 1 unless upscale, and placed in the container at
    // the anchor: (0, 0) puts it at the container's top left corner, (1, 1) at the bottom right.
    Rect fitInside(const Rect& container, Point anchor, bool upscale) const {
        double s = std::min(container.width() / size.width, container.height() / size.height);
        if (!upscale && s > 1) {
            s = 1;
        }
        return placed(container, anchor, s);
    }
    // Scaled by max(container ÷ size) so that it covers the container, overflowing it on one axis, and placed
    // at the anchor.
    Rect cover(const Rect& container, Point anchor) const {
        return placed(container, anchor, std::max(container.width() / size.width, container.height() / size.height));
    }
    // Grown on every edge by ratio × the shorter side; a negative ratio takes away exactly what the positive
    // ratio adds to the result.
    Rect padByRatio(double ratio) const {
        const double side = std::min(size.width, size.height);
        const double k = 1 + 2 * std::abs(ratio);
        const double grown = ratio >= 0 ? side * k : side / k;
        const double edge = (grown - side) / 2;
        return Rect(origin.x - edge, origin.y - edge, size.width + 2 * edge, size.height + 2 * edge);
    }
    // minX, minY, width and height each moved toward other's by t; t is not clamped.
    Rect lerp(const Rect& to, double t) const {
        const Rect a = standardized();
        const Rect b = to.standardized();
        auto mix = [t](double u, double v) { return u + (v - u) * t; };
        return Rect(mix(a.origin.x, b.origin.x), mix(a.origin.y, b.origin.y), mix(a.size.width, b.size.width),
                    mix(a.size.height, b.size.height));
    }

    bool operator==(const Rect& other) const {
        if (isNull() || other.isNull()) {
            return isNull() && other.isNull();
        }
        return origin == other.origin && size == other.size;
    }

private:
    Rect placed(const Rect& container, Point anchor, double scale) const {
        const double w = size.width * scale;
        const double h = size.height * scale;
        return Rect(container.minX() + anchor.x * (container.width() - w),
                    container.minY() + anchor.y * (container.height() - h), w, h);
    }
};

}  // namespace tavrin
