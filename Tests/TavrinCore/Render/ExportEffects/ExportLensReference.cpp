#include "ExportLensReference.h"

#include <algorithm>
#include <cmath>

namespace tavrin::testing {

std::array<float, 4> sampleClamped(const FloatImage& image, Point uv) {
    const double x = std::clamp(uv.x * image.width - 0.5, 0.0, image.width - 1.0);
    const double y = std::clamp(uv.y * image.height - 0.5, 0.0, image.height - 1.0);
    const int x0 = static_cast<int>(std::floor(x));
    const int y0 = static_cast<int>(std::floor(y));
    const int x1 = std::min(x0 + 1, image.width - 1);
    const int y1 = std::min(y0 + 1, image.height - 1);
    const double fx = x - x0;
    const double fy = y - y0;
    std::array<float, 4> result{};
    for (int c = 0; c < 4; ++c) {
        const double top = image.at(x0, y0)[c] * (1 - fx) + image.at(x1, y0)[c] * fx;
        const double bottom = image.at(x0, y1)[c] * (1 - fx) + image.at(x1, y1)[c] * fx;
        result[c] = static_cast<float>(top * (1 - fy) + bottom * fy);
    }
    return result;
}

FloatImage renderLens(const FloatImage& sharp, const FloatImage& soft, const ExportLensUniforms& uniforms) {
    FloatImage target(static_cast<int>(uniforms.size[0]), static_cast<int>(uniforms.size[1]));
    for (int y = 0; y < target.height; ++y) {
        for (int x = 0; x < target.width; ++x) {
            const Point uv{(x + 0.5) / target.width, (y + 0.5) / target.height};
            const ExportLensUniforms::Shading shading = uniforms.shade(uv);
            if (!shading.covered) {
                continue;
            }
            const std::array<float, 4> a = sampleClamped(sharp, shading.sample);
            const std::array<float, 4> b = sampleClamped(soft, shading.sample);
            for (int c = 0; c < 4; ++c) {
                target.at(x, y)[c] =
                    static_cast<float>((a[c] + (b[c] - a[c]) * shading.softMix) * shading.strength);
            }
        }
    }
    return target;
}

}  // namespace tavrin::testing
