#pragma once

#include <array>

namespace tavrin {

// Three 32-bit components: linear-light or sRGB-encoded red, green and blue, or Oklab L, a, b.
struct Float3 {
    float x = 0;
    float y = 0;
    float z = 0;
    bool operator==(const Float3&) const = default;
};

// The sRGB transfer functions in 32-bit floats.
namespace MeshColor {

// Not clamped.
Float3 linearFromSRGB(Float3 srgb);
// Each component clamped to 0...1 first.
Float3 srgbFromLinear(Float3 linear);
// Linear value of every 8-bit sRGB component.
const std::array<float, 256>& byteToLinear();

}  // namespace MeshColor

// An Oklab colour (L, a, b).
struct Oklab {
    float L = 0;
    float a = 0;
    float b = 0;

    static Oklab from(Float3 linear);
    // Linear sRGB, each component clamped to 0...1.
    Float3 toLinear() const;
    float chroma() const;
    float distanceSquared(const Oklab& other) const;

    bool operator==(const Oklab&) const = default;
};

}  // namespace tavrin
