#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "TavrinCore/Foundation/Geometry.h"

namespace tavrin {

// The values of the area size panel: what its number fields show and what a typed number does.
namespace AreaSizeValues {

// A field's text: the value as a whole number, truncated toward zero (1280.6 shows as 1280).
std::string fieldText(double value);
// The whole text read as a number, point as the decimal separator; absent for empty text, leading spaces,
// trailing characters and not-a-number.
std::optional<double> typedNumber(std::string_view text);
// The position row: the area's top-left corner relative to its display's.
Point position(const Rect& area, const Rect& displayBounds);
// A typed size placed around the area's centre inside the display (each side 1 at least and the display's at
// most), made integral.
Rect resized(const Rect& area, Size size, const Rect& displayBounds);

}  // namespace AreaSizeValues

}  // namespace tavrin
