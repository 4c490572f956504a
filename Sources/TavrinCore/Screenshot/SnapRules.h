#pragma once

#include "TavrinCore/Foundation/Geometry.h"

namespace tavrin {

// Drag constraints of the annotation editor, in document points.
namespace SnapRules {

// The dragged corner moved so that the box from the anchor has the ratio; the larger extent wins.
Point keepRatio(Point anchor, Point dragged, Size ratio);
// The dragged corner of a square box from the anchor, its side the larger extent.
Point squareCorner(Point anchor, Point dragged);
// The point turned about the anchor to the nearest multiple of 45 degrees, at the same distance.
Point snapAngle(Point from, Point to);
// The rectangle moved, axis by axis, to an edge (or with centre the middle) of the bounds when within 10
// points (4 when soft).
Rect snapRect(const Rect& rect, const Rect& bounds, bool soft, bool centre);
Point snapPoint(Point point, const Rect& bounds, bool soft);

}  // namespace SnapRules

}  // namespace tavrin
