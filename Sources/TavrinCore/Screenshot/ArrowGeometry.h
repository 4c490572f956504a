#pragma once

#include <cstdint>
#include <optional>
#include <utility>

#include <QPainterPath>

#include "TavrinCore/Foundation/Geometry.h"
#include "TavrinCore/Screenshot/ArrowStyle.h"

namespace tavrin {

// Filled outlines of arrows in every style, and the arrow's bend point.
namespace ArrowGeometry {

// A bend point this close to the straight segment straightens the arrow.
inline constexpr double straightThreshold = 8;

// Empty for an arrow shorter than 0.01 or without thickness.
QPainterPath path(Point start, Point end, std::optional<Point> controlPoint, double thickness, ArrowStyle style,
                  bool inverse, std::uint64_t seed);
// The outline of a standard or fancy arrow of the given length along from → to.
QPainterPath straightArrow(Point from, Point to, double length, double thickness, ArrowStyle style);
double scale(ArrowStyle style, double length, double thickness);
// The head length and the factor by which short curved arrows thin.
std::pair<double, double> curvedHead(double length, double thickness);
double curvedOutlineWidth(double thickness, double k);
double distanceToSegment(Point point, Point a, Point b);
// Absent when the point lies within the threshold of the segment: the arrow is then straight.
std::optional<Point> snapControlPoint(Point point, Point start, Point end);
// The bend point carried along when the ends move, keeping its place along and across the segment.
Point carryControlPoint(Point control, Point oldStart, Point oldEnd, Point newStart, Point newEnd);

}  // namespace ArrowGeometry

}  // namespace tavrin
