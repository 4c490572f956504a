#include "TavrinCore/Render/ClickEffects.h"

#include <cmath>

namespace tavrin::ClickEffects {

namespace {

constexpr const char* rippleSource = R"(
uniform vec2 c;
uniform float radius;
uniform float band;
uniform float bounce;
uniform float vw;
uniform float pull;
vec4 kernelMain(vec2 p) {
    vec2 rel = p - c;
    float d = length(rel);
    if (d == 0.0 || abs(d - radius) > 3.0 * band) return tv_sample0(p);
    float rd = (d - radius) / band;
    float ring = exp(-4.0 * rd * rd);
    float calm = pull > 0.5 ? smoothstep(0.35 * pull, pull, d) : 1.0;
    vec2 dir = rel / d;
    vec2 offset = dir * (bounce * ring * vw * 0.015 * calm);
    vec2 split = dir * (abs(bounce) * ring * (1.0 - ring) * 4.0 * vw * 0.004 * calm);
    vec4 g = tv_sample0(p - offset);
    vec4 r = tv_sample0(p - offset - split);
    vec4 b = tv_sample0(p - offset + split);
    return vec4(r.r, g.g, b.b, g.a);
}
)";

// A disc filled with grey and edged with a thin black line, composed on encoded values as a 2-D painter does.
constexpr const char* circleSource = R"(
uniform vec2 uCenter;
uniform float uRadius;
uniform float uLine;
uniform float uOpacity;
vec4 kernelMain(vec2 p) {
    float d = length(p - uCenter);
    float fill = clamp(uRadius - d + 0.5, 0.0, 1.0) * 0.6 * uOpacity;
    float stroke = clamp(0.5 * uLine - abs(d - uRadius) + 0.5, 0.0, 1.0) * 0.3 * uOpacity;
    float a = stroke + fill * (1.0 - stroke);
    if (a <= 0.0) return vec4(0.0);
    float grey = 0.87 * fill * (1.0 - stroke) / a;
    return tv_premultiply(vec4(tv_toLinear(vec3(grey)), a));
}
)";

Rect rippleReach(int, const Rect& output, const KernelArguments& arguments) {
    return ImageRect::grown(output, 0.031 * arguments.find("vw")->values[0] + 2);
}

double smooth(double x) { return x * x * (3 - 2 * x); }

bool hasEffect(const FrameState& state, std::string_view type) {
    return state.clickEffect && state.clickEffect->type == type && !state.clicks.empty();
}

}  // namespace

const GPUKernel& rippleKernel() {
    static const GPUKernel kernel("ripple", rippleSource, 1, rippleReach);
    return kernel;
}

const GPUKernel& circleKernel() {
    static const GPUKernel kernel("clickCircle", circleSource, 0);
    return kernel;
}

GPUImage applyRipple(const GPUImage& image, Point center, double radius, double bounce, double pullPx,
                     double videoWidth) {
    const Rect extent = image.extent();
    if (image.isEmpty() || ImageRect::isInfinite(extent) || !std::isfinite(center.x) || !std::isfinite(center.y) ||
        !std::isfinite(radius) || !std::isfinite(bounce) || !(videoWidth > 0) || !std::isfinite(videoWidth)) {
        return image;
    }
    KernelArguments arguments;
    arguments.set("c", float(center.x), float(center.y))
        .set("radius", float(radius))
        .set("band", float(0.05 * videoWidth))
        .set("bounce", float(bounce))
        .set("vw", float(videoWidth))
        .set("pull", float(pullPx));
    return rippleKernel().apply(extent, {image.clampedToExtent()}, arguments).cropped(extent);
}

Point clickCenter(Point position01, const Rect& s, const Rect01& crop, double canvasHeight) {
    return {s.minX() + (position01.x - crop.x) / crop.width * s.width(),
            canvasHeight - (s.minY() + (position01.y - crop.y) / crop.height * s.height())};
}

std::optional<Ripple> ripple(double ageMs, double w, std::optional<double> pullSize01) {
    if (!(ageMs >= 0) || ageMs > 1000) {
        return std::nullopt;
    }
    const double pull01 = pullSize01.value_or(0.04);
    const double tau = ageMs / 1000;
    const double bounce = std::sin(9.4 * tau) * std::exp(-3 * tau);
    if (bounce == 0) {
        return std::nullopt;
    }
    return Ripple{w * pull01 + tau * w * 0.2, bounce, w * pull01};
}

GPUImage ripples(const GPUImage& picture, const FrameState& state, const Rect& screen, const Rect01& crop,
                 double canvasHeight) {
    if (!hasEffect(state, ClickEffect::rippleType)) {
        return picture;
    }
    const double w = screen.width();
    GPUImage result = picture;
    for (const FrameState::Click& click : state.clicks) {
        if (const auto r = ripple(click.ageMs, w, state.clickEffect->pullSize01)) {
            result = applyRipple(result, clickCenter(click.position, screen, crop, canvasHeight), r->radius,
                                 r->bounce, r->pullPx, w);
        }
    }
    return result;
}

std::optional<Circle> circle(double ageMs, double w) {
    if (!(ageMs >= 0) || ageMs > 450) {
        return std::nullopt;
    }
    const double p = ageMs / 450;
    const double a = std::clamp(p / 0.15, 0.0, 1.0);
    const double b = std::clamp((p - 0.15) / 0.75, 0.0, 1.0);
    const double opacity = smooth(a) * (1 - smooth(b));
    if (!(opacity > 0)) {
        return std::nullopt;
    }
    const double q = 1 - p;
    return Circle{w * (0.002 + 0.028 * (1 - q * q * q)), opacity};
}

GPUImage circleImage(Point center, const Circle& c, double w) {
    const double n = std::ceil(2 * c.radius + 6);
    if (!(n >= 3) || !std::isfinite(n) || !std::isfinite(center.x) || !std::isfinite(center.y)) {
        return {};
    }
    KernelArguments arguments;
    arguments.set("uCenter", float(center.x), float(center.y))
        .set("uRadius", float(c.radius))
        .set("uLine", float(std::max(1.0, 0.0014 * w)))
        .set("uOpacity", float(c.opacity));
    return circleKernel().apply(Rect(center.x - n / 2, center.y - n / 2, n, n), {}, arguments);
}

GPUImage circles(const GPUImage& picture, const FrameState& state, const Rect& screen, const Rect01& crop,
                 double canvasHeight) {
    if (!hasEffect(state, circleType)) {
        return picture;
    }
    const double w = screen.width();
    GPUImage result = picture;
    for (const FrameState::Click& click : state.clicks) {
        if (const auto c = circle(click.ageMs, w)) {
            const GPUImage disc = circleImage(clickCenter(click.position, screen, crop, canvasHeight), *c, w);
            if (!disc.isEmpty()) {
                result = disc.composited(result);
            }
        }
    }
    return result;
}

double circleCoverage(const Rect& rect, Point center, double radius) {
    int count = 0;
    for (int j = 0; j < 16; ++j) {
        for (int i = 0; i < 16; ++i) {
            const double x = rect.minX() + (i + 0.5) * rect.width() / 16;
            const double y = rect.minY() + (j + 0.5) * rect.height() / 16;
            count += std::hypot(x - center.x, y - center.y) <= radius ? 1 : 0;
        }
    }
    return count / 256.0;
}

}  // namespace tavrin::ClickEffects
