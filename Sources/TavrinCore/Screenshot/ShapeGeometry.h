#pragma once

#include <vector>

#include <QPainterPath>

#include "TavrinCore/Foundation/Geometry.h"
#include "TavrinCore/Screenshot/SpotlightShape.h"

namespace tavrin {

// Filled outlines of the simple annotation shapes and the spotlight's dimming mask. Strokes use round caps and
// joins and a miter limit of 10 unless told otherwise.
namespace ShapeGeometry {

// The path's outline stroked with the width; the result fills with the winding rule.
QPainterPath stroked(const QPainterPath& path, double width, Qt::PenCapStyle cap = Qt::RoundCap,
                     Qt::PenJoinStyle join = Qt::RoundJoin);

QPainterPath rectangle(const Rect& rect, double thickness);
QPainterPath ellipse(const Rect& rect, double thickness);
QPainterPath line(Point start, Point end, double thickness);
double filledRectangleRadius(Size size);
QPainterPath filledRectangle(const Rect& rect);
QPainterPath spotlight(const Rect& rect, SpotlightShape shape);
// The document grown far beyond its edges with the union of the shapes as a second subpath: filled with the
// even-odd rule it darkens everything but the holes.
QPainterPath spotlightDim(const Rect& document, const std::vector<QPainterPath>& shapes);

}  // namespace ShapeGeometry

}  // namespace tavrin
