#pragma once

#include "TavrinCore/Screenshot/ShotEnum.h"

namespace tavrin {

// The look of an arrow object. 4 names no case of its own: it reads as curved and is never written.
enum class ArrowStyle : std::int64_t { standard = 0, fancy = 1, curved = 2, double_ = 3, handDrawn = 5 };

template <>
struct ShotEnumTraits<ArrowStyle> {
    static constexpr std::string_view name = "ArrowStyle";
    static constexpr std::array allCases{ArrowStyle::standard, ArrowStyle::fancy, ArrowStyle::curved,
                                         ArrowStyle::double_, ArrowStyle::handDrawn};
    static constexpr std::optional<ArrowStyle> fromRaw(std::int64_t raw) {
        switch (raw) {
        case 0: return ArrowStyle::standard;
        case 1: return ArrowStyle::fancy;
        case 2:
        case 4: return ArrowStyle::curved;
        case 3: return ArrowStyle::double_;
        case 5: return ArrowStyle::handDrawn;
        default: return std::nullopt;
        }
    }
};

// Whether arrows of the style have a bend point between their ends.
constexpr bool bends(ArrowStyle style) {
    return style == ArrowStyle::curved || style == ArrowStyle::double_ || style == ArrowStyle::handDrawn;
}

}  // namespace tavrin
