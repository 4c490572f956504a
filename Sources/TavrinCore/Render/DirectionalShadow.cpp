#include "TavrinCore/Render/DirectionalShadow.h"

#include <cmath>
#include <numbers>

#include "TavrinCore/Render/GPU/GPUContext.h"

namespace tavrin {

namespace {

constexpr const char* source = R"(
uniform vec2 uCenter;
uniform vec2 uHalfSize;
uniform float uRadius;
uniform vec2 uLight;
uniform float uLightRadius;
uniform float uFalloff;
uniform float uUnit;
uniform float uAlpha;

float roundedRectDistance(vec2 p, vec2 h, float r) {
    vec2 d = abs(p) - h + vec2(r);
    return length(max(d, vec2(0.0))) + min(max(d.x, d.y), 0.0) - r;
}

vec4 kernelMain(vec2 point) {
    vec2 p = (point - uCenter) / uUnit;
    vec2 h = uHalfSize / uUnit;
    float r = uRadius / uUnit;
    float inside = roundedRectDistance(p, h, r);
    // More than 2 units inside the caster every ray starts in its shadow: full strength, no tracing.
    if (inside < -2.0) return vec4(0.0, 0.0, 0.0, uAlpha);
    float proximity = 1.0 - clamp(inside / max(uFalloff, 1.0), 0.0, 1.0);
    if (proximity <= 0.001) return vec4(0.0);
    vec2 toLight = uLight - p;
    float dist = max(length(toLight), 1.0);
    vec2 dir = toLight / dist;
    float hardness = dist / max(uLightRadius, 1.0);
    float visibility = 1.0;
    float t = 2.0;
    for (int i = 0; i < 12; ++i) {
        if (t < dist && visibility >= -0.5) {
            float d = roundedRectDistance(p + dir * t, h, r);
            visibility = min(visibility, hardness * d / t);
            t += max(d, 3.0);
        }
    }
    float a = uAlpha * (1.0 - clamp(visibility, 0.0, 1.0)) * proximity * proximity;
    return vec4(0.0, 0.0, 0.0, a);
}
)";

// Input 0 the picture, input 1 the shadow: inside uPatch the shadow is composited over the picture's
// sRGB-encoded colour and the result decoded and laid over the picture again; elsewhere the picture.
constexpr const char* darkenSource = R"(
uniform vec4 uPatch;
vec4 kernelMain(vec2 p) {
    vec4 c = tv_sample0(p);
    if (any(lessThan(p, uPatch.xy)) || any(greaterThanEqual(p, uPatch.zw))) return c;
    vec4 shadow = tv_sample1(p);
    if (shadow.a <= 0.0) return c;
    vec4 straight = tv_unpremultiply(c);
    vec4 encoded = tv_premultiply(vec4(tv_toSRGB(straight.rgb), straight.a));
    vec4 over = tv_unpremultiply(shadow + encoded * (1.0 - shadow.a));
    vec4 darkened = tv_premultiply(vec4(tv_toLinear(over.rgb), over.a));
    return darkened + c * (1.0 - darkened.a);
}
)";

}  // namespace

const GPUKernel& DirectionalShadow::darkenKernel() {
    static const GPUKernel darken("shadowDarken", darkenSource, 2);
    return darken;
}

const GPUKernel& DirectionalShadow::kernel() {
    static const GPUKernel directionalShadow("directionalShadow", source, 0);
    return directionalShadow;
}

std::optional<DirectionalShadow> DirectionalShadow::make(const ShadowConfig& config, const Rect& caster,
                                                         double cornerRadius, const Rect& stage, double unit,
                                                         double zoomScale) {
    if (!(config.intensity > 0) || !config.isDirectional || !(unit > 0)) {
        return std::nullopt;
    }
    DirectionalShadow s;
    s.center = caster.center();
    s.halfSize = {caster.width() / 2, caster.height() / 2};
    s.cornerRadius = std::min(cornerRadius, std::min(caster.width(), caster.height()) / 2);
    const double theta = config.angle * std::numbers::pi / 180;
    const double far = 1.5 * std::hypot(stage.width() / 2, stage.height() / 2) / unit;
    s.light = {(stage.midX() - s.center.x) / unit - far * std::cos(theta),
               (stage.midY() - s.center.y) / unit + far * std::sin(theta)};
    s.lightRadius = std::max(4.0, config.blur * 8 * zoomScale * 2.5);
    s.falloff = std::max(40.0, config.distance * 6);
    s.alpha = std::min(1.0, config.intensity);
    s.unit = unit;
    return s;
}

Rect DirectionalShadow::extent() const {
    const double g = (falloff + 16) * unit;
    return Rect(center.x - halfSize.width - g, center.y - halfSize.height - g, 2 * (halfSize.width + g),
                2 * (halfSize.height + g));
}

std::optional<GPUImage> DirectionalShadow::image(GPUContext& context) const {
    if (!kernel().check(context).empty()) {
        return std::nullopt;
    }
    KernelArguments arguments;
    arguments.set("uCenter", float(center.x), float(center.y))
        .set("uHalfSize", float(halfSize.width), float(halfSize.height))
        .set("uRadius", float(cornerRadius))
        .set("uLight", float(light.x), float(light.y))
        .set("uLightRadius", float(lightRadius))
        .set("uFalloff", float(falloff))
        .set("uUnit", float(unit))
        .set("uAlpha", float(alpha));
    return kernel().apply(extent(), {}, arguments);
}

GPUImage DirectionalShadow::contentImage(const GPUImage& matte) const {
    const double length = std::max(1.0, std::hypot(light.x, light.y));
    const double k = lightRadius / length;
    const Point away{-light.x / length, -light.y / length};
    ColorMatrix black;
    black.r = black.g = black.b = {0, 0, 0, 0};
    const GPUImage blackMatte = matte.colorMatrix(black);
    GPUImage result;
    double previous = 0;
    for (int i = 0; i < 6; ++i) {
        const double t = 0.1 + i * 0.75 / 5;
        const double d = falloff * t * t;
        const double softness = std::max(k * d, 1.5 * (d - previous));
        previous = d;
        ColorMatrix opacity;
        opacity.a = {0, 0, 0, float(alpha * (1 - t * t) * (1 - t * t))};
        const GPUImage layer = blackMatte.translated(away.x * d * unit, away.y * d * unit)
                                   .gaussianBlurred(std::max(0.5, softness * unit * 0.5))
                                   .colorMatrix(opacity);
        result = result.isEmpty() ? layer : layer.composited(result, CompositeMode::maximum);
    }
    return result.cropped(extent());
}

GPUImage DirectionalShadow::darken(const GPUImage& image, const GPUImage& shadow) {
    const Rect r = ImageRect::intersect(shadow.extent(), image.extent());
    if (ImageRect::isEmpty(r)) {
        return image;
    }
    KernelArguments arguments;
    arguments.set("uPatch", float(r.minX()), float(r.minY()), float(r.maxX()), float(r.maxY()));
    return darkenKernel().apply(image.extent(), {image, shadow}, arguments);
}

}  // namespace tavrin
