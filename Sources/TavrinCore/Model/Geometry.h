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

    bool operator==(const Rect& other) const {
        if (isNull() || other.isNull()) {
            return isNull() && other.isNull();
        }
        return origin == other.origin && size == other.size;
    }
};

}  // namespace tavrin
