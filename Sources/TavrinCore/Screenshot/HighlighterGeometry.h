#pragma once

#include <vector>

#include <QPainterPath>

#include "TavrinCore/Foundation/Geometry.h"
#include "TavrinCore/Screenshot/ShotPath.h"

namespace tavrin {

// The flat-ended marker band of a highlighter stroke.
namespace HighlighterGeometry {

// The stored path moved by the offset, flattened into one polyline, simplified and stroked into a band about
// twice the thickness wide with flat ends and softly rounded corners. Empty for a path without points.
QPainterPath outline(const ShotPath& path, Point offset, double thickness);
// Ramer–Douglas–Peucker: the points that stay when every dropped one lies within epsilon of the kept line.
std::vector<Point> simplify(const std::vector<Point>& points, double epsilon);
// Every point of the path in order: moves and lines give their point, curves eight samples each.
std::vector<Point> flattened(const ShotPath& path, Point offset);

}  // namespace HighlighterGeometry

}  // namespace tavrin
