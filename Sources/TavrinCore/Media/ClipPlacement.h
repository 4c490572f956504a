#pragma once

#include <optional>

#include "TavrinCore/Foundation/AffineTransform.h"
#include "TavrinCore/Foundation/Geometry.h"
#include "TavrinCore/Foundation/Rect01.h"
#include "TavrinCore/Model/ClipSource.h"

namespace tavrin {

// Where a clip's picture goes in the output frame: the part of the host recording's frame it stands in for, and
// the transform that fits or fills it there. Pure geometry; rectangles are in pixels, y down.
namespace ClipPlacement {

// The rectangle a unit rectangle selects in a picture of the size.
Rect target(Size videoSize, const Rect01& crop01);
// Moves the source to the origin, scales it uniformly (fit: wholly inside; fill: covering the target) and
// centres it in the target. A source without area gives the identity.
AffineTransform transform(const Rect& source, const Rect& target, ClipFit fit);
// The same from a video's stored pixels: turns the picture upright by its preferred transform first; the source
// rectangle is in displayed pixels, the whole displayed frame when absent.
AffineTransform transform(Size natural, const AffineTransform& preferred, const std::optional<Rect>& source,
                          const Rect& target, ClipFit fit);
// A rectangle of the displayed frame in stored pixel coordinates, standardised.
Rect naturalRect(const Rect& rect, Size natural, const AffineTransform& preferred);
// The displayed frame of a stored size under a preferred transform, at the origin.
Rect displayRect(Size size, const AffineTransform& transform);
// The preferred transform followed by the move that puts the displayed frame's corner at the origin.
AffineTransform orientation(Size natural, const AffineTransform& preferred);

}  // namespace ClipPlacement

}  // namespace tavrin
