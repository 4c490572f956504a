#pragma once

#include <array>
#include <string>
#include <string_view>

#include "TavrinCore/Screenshot/ShotColor.h"

namespace tavrin {

// The fixed colour lists of the annotation editor.
namespace ShotPalette {

struct Entry {
    std::string_view name;
    ShotColor color;
};

// The named colours; entry n makes the colour background with the id backgroundID(n).
extern const std::array<Entry, 17> entries;
// The markup colours of the colour popover.
extern const std::array<Entry, 10> markup;
// The markup colour before the user has chosen one.
inline constexpr ShotColor defaultMarkup{0.976, 0.204, 0.259, 1};

// "color" followed by the index in decimal.
std::string backgroundID(int index);

}  // namespace ShotPalette

}  // namespace tavrin
