#pragma once

#include "TavrinCore/Foundation/Geometry.h"

namespace tavrin {

// The edge of a view beside which its hover tip shows.
enum class TipEdge { top, bottom, leading, trailing };

// Where a hover tip goes and when it shows. Rectangles are in screen coordinates with y upward.
namespace HoverTipPlacement {

inline constexpr double gap = 6;
inline constexpr double delaySeconds = 0.5;
inline constexpr double graceSeconds = 0.4;
inline constexpr double announcementSeconds = 1.6;
inline constexpr double fadeSeconds = 0.12;
// The transparent margin of the bubble around the capsule, which carries its shadow.
inline constexpr double bubbleMargin = 12;

TipEdge opposite(TipEdge edge);
// The tip's origin beside the anchor on the edge, flipped to the other side when only that fits, then kept
// inside the visible rectangle.
Point origin(Size tip, const Rect& anchor, TipEdge edge, const Rect& visible);
// Whether a tip entered `sinceHidden` seconds after the last one hid shows at once, without delay or fade.
bool showsAtOnce(bool tipVisible, double sinceHidden);

}  // namespace HoverTipPlacement

}  // namespace tavrin
