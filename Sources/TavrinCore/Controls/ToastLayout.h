#pragma once

#include "TavrinCore/Foundation/Geometry.h"

namespace tavrin {

// Where a toast notice sits on a screen. Rectangles are in screen coordinates with y upward.
namespace ToastLayout {

inline constexpr double cardWidth = 380;
// The transparent margin of the panel around the card.
inline constexpr double panelMargin = 32;
inline constexpr double topGap = 8;
inline constexpr double dismissSeconds = 4.0;

// The card centred at the top of the visible frame, 8 points under its top edge.
Rect cardRect(Size card, const Rect& visible);
// The panel's frame: the card grown by the margin.
Rect targetFrame(Size card, const Rect& visible);
// Where a toast that is not up yet starts: above its target by half its height and 8 points, or on it with
// reduced motion.
Rect startFrame(const Rect& target, bool reduceMotion);

}  // namespace ToastLayout

}  // namespace tavrin
