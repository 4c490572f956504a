#include "TavrinCore/Render/Mesh/MeshGradientRenderer.h"

#include <cmath>

#include "TavrinCore/Render/Mesh/MeshIntensity.h"

namespace tavrin::MeshGradientRenderer {

namespace {

// The kernel sees pixels from the top-left of the whole rendered image: px = (x, height − y) of the image point.
constexpr const char* source = R"(
uniform vec4 uC0;
uniform vec4 uC1;
uniform vec4 uC2;
uniform vec4 uC3;
uniform vec4 uC4;
uniform float uPhase;
uniform vec2 uSize;

vec3 oklabToLinear(vec3 c) {
    float l_ = c.x + 0.3963377774 * c.y + 0.2158037573 * c.z;
    float m_ = c.x - 0.1055613458 * c.y - 0.0638541728 * c.z;
    float s_ = c.x - 0.0894841775 * c.y - 1.2914855480 * c.z;
    float l = l_ * l_ * l_;
    float m = m_ * m_ * m_;
    float s = s_ * s_ * s_;
    return vec3(4.0767416621 * l - 3.3077115913 * m + 0.2309699292 * s,
                -1.2684380046 * l + 2.6097574011 * m - 0.3413193965 * s,
                -0.0041960863 * l - 0.7034186147 * m + 1.7076147010 * s);
}

vec4 kernelMain(vec2 point) {
    vec2 px = vec2(point.x, uSize.y - point.y);
    float aspect = uSize.x / uSize.y;
    vec2 p0 = vec2(px.x / uSize.x * aspect, px.y / uSize.y);
    float t = uPhase;
    vec2 p = p0;
    p.x += 0.07 * sin(p0.y * 3.1 + t * 0.7);
    p.y += 0.07 * cos(p0.x * 2.7 - t * 0.55);

    const vec2 f[5] = vec2[5](vec2(0.31, 0.43), vec2(0.47, 0.29), vec2(0.23, 0.37), vec2(0.41, 0.53), vec2(0.35, 0.21));
    const vec2 o[5] = vec2[5](vec2(0.0, 1.3), vec2(2.1, 0.4), vec2(4.2, 2.9), vec2(1.1, 5.0), vec2(3.3, 3.7));
    const float strength[5] = float[5](1.6, 1.0, 1.0, 0.85, 0.75);
    vec3 colours[5] = vec3[5](uC0.xyz, uC1.xyz, uC2.xyz, uC3.xyz, uC4.xyz);
    vec3 sum = vec3(0.0);
    float total = 0.0;
    for (int i = 0; i < 5; ++i) {
        vec2 centre = vec2(aspect * (0.5 + 0.42 * cos(t * f[i].x + o[i].x)), 0.5 + 0.42 * sin(t * f[i].y + o[i].y));
        vec2 d = p - centre;
        float w = strength[i] / (pow(dot(d, d), 1.4) + 0.002);
        sum += colours[i] * w;
        total += w;
    }
    vec3 colour = oklabToLinear(sum / max(total, 0.00001));
    vec2 q = fract(px * vec2(123.34, 456.21));
    q += dot(q, q + 45.32);
    float n = fract(q.x * q.y);
    colour += (n - 0.5) * (2.0 / 255.0);
    return vec4(max(colour, vec3(0.0)), 1.0);
}
)";

}  // namespace

const GPUKernel& kernel() {
    static const GPUKernel meshGradient("meshGradient", source, 0);
    return meshGradient;
}

Size renderSize(Size size) {
    const double scale = std::min(1.0, 512 / std::max(size.width, size.height));
    return {std::max(1.0, std::round(size.width * scale)), std::max(1.0, std::round(size.height * scale))};
}

MeshUniforms uniforms(const MeshPalette& palette, Size render, double phase) {
    MeshUniforms u;
    for (std::size_t i = 0; i < 5; ++i) {
        if (palette.colors.empty()) {
            u.colors[i] = {0.5f, 0.5f, 0.5f, 1};
            continue;
        }
        const Oklab lab = Oklab::from(palette.colors[std::min(i, palette.colors.size() - 1)]);
        u.colors[i] = {lab.L, lab.a, lab.b, 1};
    }
    u.phase = float(phase);
    u.width = float(render.width);
    u.height = float(render.height);
    return u;
}

GPUImage image(const MeshPalette& palette, Size size, double phase, std::optional<double> intensity) {
    if (!(size.width >= 1) || !(size.height >= 1)) {
        return {};
    }
    const Size render = renderSize(size);
    const MeshPalette colours = intensity ? MeshIntensity::apply(palette, *intensity) : palette;
    const MeshUniforms u = uniforms(colours, render, phase);
    KernelArguments arguments;
    static const char* const slotNames[5] = {"uC0", "uC1", "uC2", "uC3", "uC4"};
    for (std::size_t i = 0; i < 5; ++i) {
        arguments.set(slotNames[i], u.colors[i][0], u.colors[i][1], u.colors[i][2], u.colors[i][3]);
    }
    arguments.set("uPhase", u.phase).set("uSize", u.width, u.height);
    const GPUImage drawn = kernel().apply(Rect(0, 0, render.width, render.height), {}, arguments);
    if (drawn.isEmpty()) {
        const Oklab slot{u.colors[0][0], u.colors[0][1], u.colors[0][2]};
        const Float3 c = slot.toLinear();
        return GPUImage::color({c.x, c.y, c.z, 1}).cropped(Rect(0, 0, size.width, size.height));
    }
    // Clamped before scaling, so that the canvas's edge pixels do not blend with the transparency beyond it.
    return drawn.clampedToExtent()
        .scaled(size.width / render.width, size.height / render.height)
        .cropped(Rect(0, 0, size.width, size.height));
}

}  // namespace tavrin::MeshGradientRenderer
