#pragma once

#include <array>
#include <string_view>

#include "TavrinCore/Foundation/Geometry.h"

namespace tavrin {

// Where an image dropped or pasted onto the canvas goes.
namespace DropPlacement {

enum class Side { left, right, top, bottom };
inline constexpr std::array<Side, 4> allSides{Side::left, Side::right, Side::top, Side::bottom};

std::string_view title(Side side);
// The side of the rectangle nearest the point (y up); ties go to the earlier of left, right, top, bottom.
Side side(Point point, const Rect& rect);
// A rectangle of the size just outside the crop on that side, centred along it.
Rect rect(Size size, Side side, const Rect& crop);
// The rectangle shrunk (never enlarged) to fit the bounds about its centre and moved inside them.
Rect clamped(const Rect& rect, const Rect& bounds);

}  // namespace DropPlacement

}  // namespace tavrin
