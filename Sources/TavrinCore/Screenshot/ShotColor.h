#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <QColor>

#include "TavrinCore/Foundation/JSONCoding.h"

namespace tavrin {

// An RGBA colour of the screenshot side; components are kept as given, never clamped. JSON: [r, g, b, a].
struct ShotColor {
    double r = 0;
    double g = 0;
    double b = 0;
    double a = 1;

    static const ShotColor white;
    static const ShotColor black;
    static const ShotColor clear;

    // "#" and two lower-case hexadecimal digits for each of red, green and blue; alpha is left out.
    std::string hex() const;
    // The colour a hex text names, with alpha 1: three or six digits, one optional "#", blanks around.
    static std::optional<ShotColor> fromHex(std::string_view text);
    // The colour in the sRGB space of the drawing layer.
    QColor qColor() const;
    // Relative luminance (alpha ignored).
    double luminance() const;
    // Contrast ratio with another colour, at least 1.
    double contrast(const ShotColor& other) const;
    // Red, green and blue moved toward the other colour by the fraction (not clamped); alpha kept.
    ShotColor blended(const ShotColor& other, double fraction) const;

    static ShotColor decode(const JSONDecoder& decoder);
    JSONTree encode() const;
    static constexpr bool jsonAcceptsAnyKind = true;

    bool operator==(const ShotColor&) const = default;
    std::size_t hashValue() const;
};

}  // namespace tavrin

template <>
struct std::hash<tavrin::ShotColor> {
    std::size_t operator()(const tavrin::ShotColor& color) const { return color.hashValue(); }
};
