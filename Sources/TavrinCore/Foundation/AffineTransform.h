#pragma once

#include "TavrinCore/Foundation/Geometry.h"

namespace tavrin {

// A 2-D affine map in the image convention: x' = a·x + c·y + tx, y' = b·x + d·y + ty.
struct AffineTransform {
    double a = 1;
    double b = 0;
    double c = 0;
    double d = 1;
    double tx = 0;
    double ty = 0;

    static AffineTransform identity() { return {}; }
    static AffineTransform translation(double dx, double dy) { return {1, 0, 0, 1, dx, dy}; }
    static AffineTransform scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    // Counter-clockwise in the y-up image convention.
    static AffineTransform rotation(double radians);

    // This map followed by other.
    AffineTransform then(const AffineTransform& other) const;
    // Absent when the map is not invertible.
    std::optional<AffineTransform> inverted() const;

    Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // The bounding box of the mapped rectangle; null and infinite rectangles stay as they are.
    Rect apply(const Rect& rect) const;

    // Maps rectangles onto rectangles (scales, flips and translations only).
    bool isAxisAligned() const { return b == 0 && c == 0; }
    bool isIdentity() const { return a == 1 && b == 0 && c == 0 && d == 1 && tx == 0 && ty == 0; }
    bool operator==(const AffineTransform&) const = default;
};

}  // namespace tavrin
