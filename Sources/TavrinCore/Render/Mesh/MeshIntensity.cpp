#include "TavrinCore/Render/Mesh/MeshIntensity.h"

#include <algorithm>
#include <cmath>

namespace tavrin::MeshIntensity {

namespace {

float chromaWeight(float chroma) {
    const float k = std::clamp((chroma - 0.01f) / 0.04f, 0.0f, 1.0f);
    return k * k * (3 - 2 * k);
}

Float3 blend(Float3 a, Float3 b, float t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t}; }

}  // namespace

Float3 hsl(Float3 c) {
    const float max = std::max({c.x, c.y, c.z});
    const float min = std::min({c.x, c.y, c.z});
    const float l = (max + min) / 2;
    if (max == min) {
        return {0, 0, l};
    }
    const float d = max - min;
    const float s = l > 0.5f ? d / (2 - max - min) : d / (max + min);
    float h;
    if (max == c.x) {
        h = (c.y - c.z) / d + (c.y < c.z ? 6 : 0);
    } else if (max == c.y) {
        h = (c.z - c.x) / d + 2;
    } else {
        h = (c.x - c.y) / d + 4;
    }
    return {h / 6, s, l};
}

Float3 rgbFromHSL(Float3 c) {
    const float h = c.x, s = c.y, l = c.z;
    if (s <= 0) {
        return {l, l, l};
    }
    const float q = l < 0.5f ? l * (1 + s) : l + s - l * s;
    const float p = 2 * l - q;
    auto f = [&](float t) {
        if (t < 0) {
            t += 1;
        } else if (t > 1) {
            t -= 1;
        }
        if (t < 1.0f / 6) {
            return p + (q - p) * 6 * t;
        }
        if (t < 0.5f) {
            return q;
        }
        if (t < 2.0f / 3) {
            return p + (q - p) * (2.0f / 3 - t) * 6;
        }
        return p;
    };
    return {f(h + 1.0f / 3), f(h), f(h - 1.0f / 3)};
}

Float3 map(float hue, float saturation, float lightness) {
    return rgbFromHSL({hue, std::clamp(saturation, 0.0f, 1.0f), std::clamp(lightness, 0.0f, 1.0f)});
}

Float3 anchors(float a, Float3 soft, Float3 vivid, Float3 extra) {
    return a <= 0.75f ? blend(soft, vivid, a / 0.75f) : blend(vivid, extra, (a - 0.75f) * 4);
}

MeshPalette apply(const MeshPalette& palette, double intensity) {
    const auto a = float(std::clamp(intensity, 0.0, 1.0));
    std::vector<Oklab> labs;
    labs.reserve(palette.colors.size());
    float mx = 0, my = 0;
    for (const Float3& c : palette.colors) {
        labs.push_back(Oklab::from(c));
        const float w = chromaWeight(labs.back().chroma());
        mx += w * labs.back().a;
        my += w * labs.back().b;
    }
    const float n = palette.colors.empty() ? 1.0f : float(palette.colors.size());
    mx /= n;
    my /= n;
    const float length = std::max(std::sqrt(mx * mx + my * my), 0.03f);
    const float dx = mx / length, dy = my / length;
    const float neutralChroma = a <= 0.75f ? (a / 0.75f) * 0.07f : 0.07f + (a - 0.75f) * 4 * 0.03f;

    MeshPalette result;
    for (std::size_t i = 0; i < palette.colors.size(); ++i) {
        const Oklab& o = labs[i];
        const Float3 h = hsl(MeshColor::srgbFromLinear(palette.colors[i]));
        const float H = h.x, S = h.y, L = h.z;
        const Float3 soft = map(H, S * 0.55f, L * 0.4f + 0.35f);
        const Float3 vivid = map(H, std::min(1.0f, S * 1.25f + 0.2f), std::clamp(L, 0.45f, 0.68f));
        const Float3 extra = map(H, std::min(1.0f, S * 1.5f + 0.35f), std::clamp(L, 0.45f, 0.62f));
        Oklab e = Oklab::from(MeshColor::linearFromSRGB(anchors(a, soft, vivid, extra)));
        if (o.chroma() > 0.00001f) {
            const float k = e.chroma() / o.chroma();
            e.a = o.a * k;
            e.b = o.b * k;
        }
        const Float3 greys = anchors(a, map(H, 0, L * 0.4f + 0.35f), map(H, 0, std::clamp(L, 0.45f, 0.68f)),
                                     map(H, 0, std::clamp(L, 0.45f, 0.62f)));
        Oklab neutral = Oklab::from(MeshColor::linearFromSRGB(greys));
        neutral.a = dx * neutralChroma;
        neutral.b = dy * neutralChroma;
        const float w = chromaWeight(o.chroma());
        result.colors.push_back(Oklab{neutral.L + (e.L - neutral.L) * w, neutral.a + (e.a - neutral.a) * w,
                                      neutral.b + (e.b - neutral.b) * w}
                                    .toLinear());
    }
    return result;
}

}  // namespace tavrin::MeshIntensity
