#pragma once

#include <string>
#include <string_view>

#include "TavrinCore/Foundation/HexColor.h"

namespace tavrin {

// Hue (fraction of a turn), saturation and brightness of a colour.
struct HSBColor {
    double hue = 0;
    double saturation = 0;
    double brightness = 0;

    HSBColor() = default;
    HSBColor(double hue, double saturation, double brightness)
        : hue(hue), saturation(saturation), brightness(brightness) {}
    // The colour of HexColor::components of the text.
    static HSBColor fromHex(std::string_view text);

    RGB rgb() const;
    std::string hex() const;

    bool operator==(const HSBColor&) const = default;
};

}  // namespace tavrin
