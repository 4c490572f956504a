#pragma once

#include <vector>

#include <QPainterPath>

#include "TavrinCore/Foundation/Geometry.h"

namespace tavrin {

// The filled outline of a polyline whose width changes from point to point.
namespace VariableWidthStroke {

// The cumulative length at each point over the whole length; all zeros when the length is 0.
std::vector<double> arcLengthFractions(const std::vector<Point>& points);
// A disc at every point of positive width and a quadrilateral joining each pair of distinct neighbours. Every
// piece winds the same way, so the winding rule fills their union.
QPainterPath outline(const std::vector<Point>& points, const std::vector<double>& widths);

}  // namespace VariableWidthStroke

}  // namespace tavrin
