#pragma once

#include <optional>

#include "TavrinCore/Assets/SVGImage.h"
#include "TavrinCore/Foundation/Geometry.h"

namespace tavrin {

// The arrow pointer that illustrations draw: "macos-tahoe/pointer-1__14-6.svg" of the "Cursors" folder.
namespace BundledPointer {

// The tip, as fractions of the drawn picture from its top-left corner.
inline constexpr Point hotspot{0.14, 0.06};
// Width ÷ height: draw it aspect × h wide for a height h.
inline constexpr double aspect = 309.0 / 479.0;

// The vector artwork, kept once loaded; absent (and tried again later) when it cannot be read.
std::optional<SVGImage> image();

}  // namespace BundledPointer

}  // namespace tavrin
