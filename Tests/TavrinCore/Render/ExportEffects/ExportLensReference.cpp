#include "ExportLensReference.h"

#include "../LayerKernelsReference.h"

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
    const Point center{uniforms.center[0], uniforms.center[1]};
    const Point radii{uniforms.radii[0], uniforms.radii[1]};
    FloatImage target(static_cast<int>(uniforms.size[0]), static_cast<int>(uniforms.size[1]));
    for (int y = 0; y < target.height; ++y) {
        for (int x = 0; x < target.width; ++x) {
            // The pixel's centre in unit coordinates, and its distance in the oval (1 on the rim).
            const Point uv{(x + 0.5) / target.width, (y + 0.5) / target.height};
            const Point q{(uv.x - center.x) / radii.x, (uv.y - center.y) / radii.y};
            const double rr = q.x * q.x + q.y * q.y;
            const double d = std::sqrt(rr);
            if (d >= uniforms.edgeHigh) {
                continue;
            }
            // Enlarged most in the middle, 1:1 from the rim out.
            const double scale = rr < 1 ? 1 - uniforms.magnify * (1 - rr) * (1 - rr) : 1;
            const Point at{center.x + (uv.x - center.x) * scale, center.y + (uv.y - center.y) * scale};
            const double softMix = smoothstep(uniforms.sharp, 1, d) * uniforms.soften;
            const double strength = 1 - smoothstep(uniforms.edgeLow, uniforms.edgeHigh, d);
            const std::array<float, 4> a = sampleClamped(sharp, at);
            const std::array<float, 4> b = sampleClamped(soft, at);
            for (int c = 0; c < 4; ++c) {
                target.at(x, y)[c] = static_cast<float>((a[c] + (b[c] - a[c]) * softMix) * strength);
            }
        }
    }
    return target;
}

}  // namespace tavrin::testing
