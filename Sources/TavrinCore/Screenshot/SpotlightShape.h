#pragma once

#include "TavrinCore/Screenshot/ShotEnum.h"

namespace tavrin {

// The outline of the lit area of a spotlight object.
enum class SpotlightShape : std::int64_t { rectangle = 0, roundedRect = 1, ellipse = 2 };

template <>
struct ShotEnumTraits<SpotlightShape> {
    static constexpr std::string_view name = "SpotlightShape";
    static constexpr std::array allCases{SpotlightShape::rectangle, SpotlightShape::roundedRect, SpotlightShape::ellipse};
};

}  // namespace tavrin
