#include "TavrinCore/Foundation/HSBColor.h"

#include <algorithm>
#include <cmath>

namespace tavrin {

HSBColor HSBColor::fromHex(std::string_view text) {
    const RGB c = HexColor::components(text);
    const double maximum = std::max({c.red, c.green, c.blue});
    const double minimum = std::min({c.red, c.green, c.blue});
    const double delta = maximum - minimum;
    double hue = 0;
    if (delta > 0) {
        if (maximum == c.red) {
            hue = (c.green - c.blue) / delta;
        } else if (maximum == c.green) {
            hue = (c.blue - c.red) / delta + 2;
        } else {
            hue = (c.red - c.green) / delta + 4;
        }
        hue /= 6;
        if (hue < 0) {
            hue += 1;
        }
    }
    return {hue, maximum > 0 ? delta / maximum : 0, maximum};
}

RGB HSBColor::rgb() const {
    const double s = std::clamp(saturation, 0.0, 1.0);
    const double v = std::clamp(brightness, 0.0, 1.0);
    const double h = std::isfinite(hue) ? (hue - std::floor(hue)) * 6 : 0;
    const int sector = static_cast<int>(std::trunc(h)) % 6;
    const double f = h - std::floor(h);
    const double p = (1 - s) * v;
    const double q = (1 - f * s) * v;
    const double t = (1 - (1 - f) * s) * v;
    switch (sector) {
    case 0: return {v, t, p};
    case 1: return {q, v, p};
    case 2: return {p, v, t};
    case 3: return {p, q, v};
    case 4: return {t, p, v};
    default: return {v, p, q};
    }
}

std::string HSBColor::hex() const {
    const RGB c = rgb();
    return HexColor::hex(c.red, c.green, c.blue);
}

}  // namespace tavrin
