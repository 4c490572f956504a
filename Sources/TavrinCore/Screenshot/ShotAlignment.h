#pragma once

#include "TavrinCore/Screenshot/ShotEnum.h"

namespace tavrin {

// The side or corner of the document toward which the card is placed, row by row from the top left.
enum class ShotAlignment : std::int64_t {
    topLeft = 0,
    top = 1,
    topRight = 2,
    left = 3,
    center = 4,
    right = 5,
    bottomLeft = 6,
    bottom = 7,
    bottomRight = 8
};

template <>
struct ShotEnumTraits<ShotAlignment> {
    static constexpr std::string_view name = "ShotAlignment";
    static constexpr std::array allCases{ShotAlignment::topLeft,    ShotAlignment::top,    ShotAlignment::topRight,
                                         ShotAlignment::left,       ShotAlignment::center, ShotAlignment::right,
                                         ShotAlignment::bottomLeft, ShotAlignment::bottom, ShotAlignment::bottomRight};
};

// Row 0 is the top, column 0 the left side.
constexpr int row(ShotAlignment alignment) { return static_cast<int>(alignment) / 3; }
constexpr int column(ShotAlignment alignment) { return static_cast<int>(alignment) % 3; }

}  // namespace tavrin
