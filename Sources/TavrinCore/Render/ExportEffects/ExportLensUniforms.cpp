#include "TavrinCore/Render/ExportEffects/ExportLensUniforms.h"

#include <algorithm>
#include <cmath>

#include "TavrinCore/Render/ExportEffects/ExportGlow.h"

namespace tavrin {

ExportLensUniforms ExportLensUniforms::make(double sweep, int width, int height) {
    const ExportLensOval oval = ExportGlow::lens(sweep);
    return {
        {static_cast<float>(oval.center.x), static_cast<float>(oval.center.y)},
        {static_cast<float>(oval.radii.width), static_cast<float>(oval.radii.height)},
        {static_cast<float>(width), static_cast<float>(height)},
        static_cast<float>(ExportGlow::lensMagnification(sweep)),
        static_cast<float>(ExportGlow::lensSharpRadius),
        static_cast<float>(ExportGlow::lensSoftness(sweep)),
        static_cast<float>(ExportGlow::lensEdgeLow),
        static_cast<float>(ExportGlow::lensEdgeHigh),
    };
}

double ExportLensUniforms::smoothstep(double a, double b, double x) {
    const double t = std::clamp((x - a) / (b - a), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

ExportLensUniforms::Shading ExportLensUniforms::shade(Point uv) const {
    const double qx = (uv.x - center[0]) / radii[0];
    const double qy = (uv.y - center[1]) / radii[1];
    const double rr = qx * qx + qy * qy;
    const double d = std::sqrt(rr);
    if (d >= edgeHigh) {
        return {};
    }
    const double scale = rr < 1 ? 1 - magnify * (1 - rr) * (1 - rr) : 1;
    Shading shading;
    shading.covered = true;
    shading.sample = {center[0] + (uv.x - center[0]) * scale, center[1] + (uv.y - center[1]) * scale};
    shading.softMix = smoothstep(sharp, 1, d) * soften;
    shading.strength = 1 - smoothstep(edgeLow, edgeHigh, d);
    return shading;
}

}  // namespace tavrin
