#pragma once

#include <optional>
#include <string_view>

#include "TavrinCore/Foundation/Geometry.h"

namespace tavrin {

// The zoom position pad's geometry: a picture of content in normalized coordinates ((0, 0) top-left, (1, 1)
// bottom-right) fitted into the pad, and what drags and accessibility actions propose.
namespace ZoomPadGeometry {

inline constexpr double cornerRadius = 12;
inline constexpr double handleSide = 44;
inline constexpr double snapPoints = 8;

// The region the pad shows: the unit rectangle, widened by a window that reaches beyond it.
Rect shownRegion(const std::optional<Rect>& window);
// Width over height of the shown region in content units; 1 when the height is not positive.
double aspectRatio(const Rect& shown, Size contentSize);
// The shown region fitted (centred) into a pad of the size; zero when anything is empty.
Rect fit(const Rect& shown, Size contentSize, Size pad);
// A normalized rectangle in pad points, given the shown region and where it is fitted.
Rect padRect(const Rect& r, const Rect& shown, const Rect& fitted);
Point handleCenter(Point target, const Rect& picture);
// A window is dimmed around only when it is narrower or lower than the content.
bool dimsAround(const std::optional<Rect>& window);

// A drag: the target proposed for a translation from the drag's start, and the snapping tolerance.
struct Proposal {
    Point target;
    Size tolerance;
};
std::optional<Proposal> dragProposal(Point start, double tx, double ty, const Rect& picture);
// The accessibility actions "Move left", "Move right", "Move up", "Move down" and "Center".
std::optional<Point> actionTarget(std::string_view action, Point target);

}  // namespace ZoomPadGeometry

}  // namespace tavrin
