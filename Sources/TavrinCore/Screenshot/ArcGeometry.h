#pragma once

#include <optional>
#include <vector>

#include "TavrinCore/Foundation/Geometry.h"

namespace tavrin {

// The circular arc through three points that curved arrows follow. Angles are radians, counter-clockwise.
struct ArcGeometry {
    Point center;
    double radius = 0;
    double startAngle = 0;
    // From the start through the middle point to the end; |sweep| ≤ 2π.
    double sweep = 0;

    // Absent when the three points are nearly collinear.
    static std::optional<ArcGeometry> through(Point start, Point middle, Point end);

    double endAngle() const { return startAngle + sweep; }
    double direction() const { return sweep < 0 ? -1 : 1; }
    double length() const;

    Point pointAt(double angle) const;
    Point pointFromStart(double distance) const;
    Point pointBackFromEnd(double distance) const;
    // count + 1 points from the start over the given fraction of the sweep; count must be at least 1.
    std::vector<Point> points(int count, double fraction) const;

    bool operator==(const ArcGeometry&) const = default;
};

}  // namespace tavrin
