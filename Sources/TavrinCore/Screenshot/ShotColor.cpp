#include "TavrinCore/Screenshot/ShotColor.h"

#include <cmath>
#include <cstdio>

#include "TavrinCore/Foundation/HashCombine.h"
#include "TavrinCore/Foundation/HexColor.h"

namespace tavrin {

const ShotColor ShotColor::white{1, 1, 1, 1};
const ShotColor ShotColor::black{0, 0, 0, 1};
const ShotColor ShotColor::clear{0, 0, 0, 0};

namespace {

int channelByte(double component) {
    if (!(component > 0)) {
        return 0;
    }
    return static_cast<int>(std::round(std::min(component, 1.0) * 255.0));
}

double linear(double component) {
    return component <= 0.03928 ? component / 12.92 : std::pow((component + 0.055) / 1.055, 2.4);
}

}  // namespace

std::string ShotColor::hex() const {
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", channelByte(r), channelByte(g), channelByte(b));
    return text;
}

std::optional<ShotColor> ShotColor::fromHex(std::string_view text) {
    const auto normalized = HexColor::normalized(text);
    if (!normalized) {
        return std::nullopt;
    }
    const RGB rgb = HexColor::components(*normalized);
    return ShotColor{rgb.red, rgb.green, rgb.blue, 1};
}

QColor ShotColor::qColor() const {
    // QColor keeps floating-point components in 0...1; values outside are clamped by the drawing layer.
    const auto unit = [](double value) { return std::isfinite(value) ? std::clamp(value, 0.0, 1.0) : 0.0; };
    return QColor::fromRgbF(static_cast<float>(unit(r)), static_cast<float>(unit(g)), static_cast<float>(unit(b)),
                            static_cast<float>(unit(a)));
}

double ShotColor::luminance() const { return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b); }

double ShotColor::contrast(const ShotColor& other) const {
    const double l1 = luminance();
    const double l2 = other.luminance();
    return (std::max(l1, l2) + 0.05) / (std::min(l1, l2) + 0.05);
}

ShotColor ShotColor::blended(const ShotColor& other, double fraction) const {
    return {r + (other.r - r) * fraction, g + (other.g - g) * fraction, b + (other.b - b) * fraction, a};
}

ShotColor ShotColor::decode(const JSONDecoder& decoder) {
    if (!decoder.tree().isArray()) {
        decoder.typeMismatch("Array");
    }
    const std::size_t count = decoder.count();
    const auto component = [&](std::size_t index) { return decoder.element(index).decode<double>(); };
    ShotColor color{component(0), component(1), component(2), 1};
    if (count > 3) {
        color.a = component(3);
    }
    return color;
}

JSONTree ShotColor::encode() const { return JSONTree(JSONTree::Array{r, g, b, a}); }

std::size_t ShotColor::hashValue() const {
    std::size_t seed = 0;
    hashCombine(seed, r);
    hashCombine(seed, g);
    hashCombine(seed, b);
    hashCombine(seed, a);
    return seed;
}

}  // namespace tavrin
