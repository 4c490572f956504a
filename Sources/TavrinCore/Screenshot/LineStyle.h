#pragma once

#include "TavrinCore/Screenshot/ShotEnum.h"

namespace tavrin {

// The look of a line object.
enum class LineStyle : std::int64_t { standard = 0, handDrawn = 1 };

template <>
struct ShotEnumTraits<LineStyle> {
    static constexpr std::string_view name = "LineStyle";
    static constexpr std::array allCases{LineStyle::standard, LineStyle::handDrawn};
};

}  // namespace tavrin
