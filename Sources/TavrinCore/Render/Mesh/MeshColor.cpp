#include "TavrinCore/Render/Mesh/MeshColor.h"

#include <algorithm>
#include <cmath>

namespace tavrin {

namespace {

float toLinear(float x) { return x <= 0.04045f ? x / 12.92f : std::pow((x + 0.055f) / 1.055f, 2.4f); }

float toSRGB(float x) {
    x = std::clamp(x, 0.0f, 1.0f);
    return x <= 0.0031308f ? 12.92f * x : 1.055f * std::pow(x, 1.0f / 2.4f) - 0.055f;
}

}  // namespace

Float3 MeshColor::linearFromSRGB(Float3 c) { return {toLinear(c.x), toLinear(c.y), toLinear(c.z)}; }

Float3 MeshColor::srgbFromLinear(Float3 c) { return {toSRGB(c.x), toSRGB(c.y), toSRGB(c.z)}; }

const std::array<float, 256>& MeshColor::byteToLinear() {
    static const std::array<float, 256> table = [] {
        std::array<float, 256> values{};
        for (int v = 0; v < 256; ++v) {
            values[std::size_t(v)] = toLinear(float(v) / 255.0f);
        }
        return values;
    }();
    return table;
}

Oklab Oklab::from(Float3 c) {
    const float l = 0.4122214708f * c.x + 0.5363325363f * c.y + 0.0514459929f * c.z;
    const float m = 0.2119034982f * c.x + 0.6806995451f * c.y + 0.1073969566f * c.z;
    const float s = 0.0883024619f * c.x + 0.2817188376f * c.y + 0.6299787005f * c.z;
    const float l_ = std::cbrt(l);
    const float m_ = std::cbrt(m);
    const float s_ = std::cbrt(s);
    return {0.2104542553f * l_ + 0.7936177850f * m_ - 0.0040720468f * s_,
            1.9779984951f * l_ - 2.4285922050f * m_ + 0.4505937099f * s_,
            0.0259040371f * l_ + 0.7827717662f * m_ - 0.8086757660f * s_};
}

Float3 Oklab::toLinear() const {
    const float l_ = L + 0.3963377774f * a + 0.2158037573f * b;
    const float m_ = L - 0.1055613458f * a - 0.0638541728f * b;
    const float s_ = L - 0.0894841775f * a - 1.2914855480f * b;
    const float l = l_ * l_ * l_;
    const float m = m_ * m_ * m_;
    const float s = s_ * s_ * s_;
    auto unit = [](float v) { return std::clamp(v, 0.0f, 1.0f); };
    return {unit(4.0767416621f * l - 3.3077115913f * m + 0.2309699292f * s),
            unit(-1.2684380046f * l + 2.6097574011f * m - 0.3413193965f * s),
            unit(-0.0041960863f * l - 0.7034186147f * m + 1.7076147010f * s)};
}

float Oklab::chroma() const { return std::sqrt(a * a + b * b); }

float Oklab::distanceSquared(const Oklab& o) const {
    return (L - o.L) * (L - o.L) + (a - o.a) * (a - o.a) + (b - o.b) * (b - o.b);
}

}  // namespace tavrin
