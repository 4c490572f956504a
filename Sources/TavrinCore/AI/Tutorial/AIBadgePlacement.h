#pragma once

#include <optional>

#include "TavrinCore/Foundation/Geometry.h"

namespace tavrin {

// Where the badge that shows an AI at work floats: centred at the top of the screen, beside a window it would
// cover when there is room. Coordinates have y pointing up.
namespace AIBadgePlacement {

inline constexpr double gap = 12;

Rect frame(Size size, const Rect& screen, double topInset, const std::optional<Rect>& avoiding);

}  // namespace AIBadgePlacement

}  // namespace tavrin
