#pragma once

#include "TavrinCore/Foundation/Geometry.h"

namespace tavrin {

// The part of a device screenshot's composition that its zoom and focus show. The focus is in unit coordinates
// of the composition, y up; every operation first makes the zoom valid (1 when not finite, else 0.75…4).
namespace DevicePlacement {

Rect viewRect(Size composition, double zoom, Point focus);
// Each coordinate kept where the zoomed view stays inside the composition; 0.5 when not finite.
Point clampedFocus(Point focus, double zoom);
// The focus snapped to the centre, then to the edge positions, when within the threshold in points.
Point snapped(Point focus, double zoom, Size composition, double threshold);

}  // namespace DevicePlacement

}  // namespace tavrin
