#pragma once

#include "TavrinCore/Screenshot/ShotEnum.h"

namespace tavrin {

// The look of a text object.
enum class TextStyle : std::int64_t { standard = 0, rounded = 1, mono = 2, outlined = 3, box = 4, monoBox = 5, roundedBox = 6 };

template <>
struct ShotEnumTraits<TextStyle> {
    static constexpr std::string_view name = "TextStyle";
    static constexpr std::array allCases{TextStyle::standard, TextStyle::rounded, TextStyle::mono, TextStyle::outlined,
                                         TextStyle::box,      TextStyle::monoBox, TextStyle::roundedBox};
};

// The styles that draw a box behind the text.
constexpr bool isBox(TextStyle style) {
    return style == TextStyle::box || style == TextStyle::monoBox || style == TextStyle::roundedBox;
}

}  // namespace tavrin
