#pragma once

#include "TavrinCore/Screenshot/ShotEnum.h"

namespace tavrin {

// The look of the redaction areas of a document.
enum class PixelateStyle : std::int64_t { pixelate = 0, secureBlur = 1, smoothBlur = 2, blackOut = 3 };

template <>
struct ShotEnumTraits<PixelateStyle> {
    static constexpr std::string_view name = "PixelateStyle";
    static constexpr std::array allCases{PixelateStyle::pixelate, PixelateStyle::secureBlur, PixelateStyle::smoothBlur,
                                         PixelateStyle::blackOut};
};

}  // namespace tavrin
