#include "LayerKernelsReference.h"

#include <cmath>

#include "TavrinCore/Render/ClickEffects.h"
#include "TavrinCore/Render/DirectionalShadow.h"
#include "TavrinCore/Render/MaskRenderer.h"
#include "TavrinCore/Render/ScreenLayer.h"
#include "TavrinCore/Render/ScreenSharpening.h"

namespace tavrin::testing {

namespace {

using Sample = ReferenceRenderer::Sample;

std::array<float, 4> v(const KernelArguments& a, const char* name) { return a.find(name)->values; }

LinearRGBA plus(LinearRGBA x, LinearRGBA y) { return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a}; }
LinearRGBA times(LinearRGBA x, double k) {
    return {float(x.r * k), float(x.g * k), float(x.b * k), float(x.a * k)};
}
LinearRGBA mixed(LinearRGBA a, LinearRGBA b, double t) { return plus(times(a, 1 - t), times(b, t)); }

// Straight colour through f on each component, alpha kept.
template <class F>
LinearRGBA mapStraight(LinearRGBA c, F f) {
    if (!(c.a > 0)) {
        return {};
    }
    return {float(f(c.r / c.a) * c.a), float(f(c.g / c.a) * c.a), float(f(c.b / c.a) * c.a), c.a};
}

}  // namespace

double smoothstep(double e0, double e1, double x) {
    const double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

double toLinear(double x) {
    const double a = std::abs(x);
    return std::copysign(a <= 0.04045 ? a / 12.92 : std::pow((a + 0.055) / 1.055, 2.4), x);
}

double toSRGB(double x) {
    const double a = std::abs(x);
    return std::copysign(a <= 0.0031308 ? a * 12.92 : 1.055 * std::pow(a, 1 / 2.4) - 0.055, x);
}

void addSharpeningKernel(ReferenceRenderer& reference) {
    reference.addKernel(ScreenSharpening::kernel(), [](Point p, const Sample& sample, const KernelArguments& arguments) {
        const float con = arguments.find("con")->values[0];
        auto straight = [](LinearRGBA c) {
            return c.a > 0 ? std::array<float, 3>{c.r / c.a, c.g / c.a, c.b / c.a} : std::array<float, 3>{c.r, c.g, c.b};
        };
        const LinearRGBA e4 = sample(0, p);
        const auto e = straight(e4);
        const auto b = straight(sample(0, {p.x, p.y + 1})), d = straight(sample(0, {p.x - 1, p.y}));
        const auto f = straight(sample(0, {p.x + 1, p.y})), h = straight(sample(0, {p.x, p.y - 1}));
        float lobe = -1e30f;
        for (std::size_t k = 0; k < 3; ++k) {
            const float mn = std::min({b[k], d[k], f[k], h[k]}), mx = std::max({b[k], d[k], f[k], h[k]});
            const float hitMin = std::min(mn, e[k]) / (4 * mx + 0.0001f);
            const float hitMax = (1 - std::max(mx, e[k])) / (4 * mn - 4 - 0.0001f);
            lobe = std::max(lobe, std::max(-hitMin, hitMax));
        }
        lobe = std::max(-0.1875f, std::min(lobe, 0.0f)) * con;
        std::array<float, 3> c{};
        for (std::size_t k = 0; k < 3; ++k) {
            c[k] = std::clamp((lobe * (b[k] + d[k] + f[k] + h[k]) + e[k]) / (4 * lobe + 1), 0.0f, 1.0f) * e4.a;
        }
        return LinearRGBA{c[0], c[1], c[2], e4.a};
    });
}

void addLayerKernels(ReferenceRenderer& reference) {
    addSharpeningKernel(reference);

    // Ripple: outside three bands of the ring nothing moves; on it the picture is pushed along the radius, red
    // and blue split a little to either side.
    reference.addKernel(ClickEffects::rippleKernel(), [](Point p, const Sample& sample, const KernelArguments& a) {
        const auto c = v(a, "c");
        const double radius = v(a, "radius")[0], band = v(a, "band")[0], bounce = v(a, "bounce")[0];
        const double vw = v(a, "vw")[0], pull = v(a, "pull")[0];
        const Point rel{p.x - c[0], p.y - c[1]};
        const double d = std::hypot(rel.x, rel.y);
        if (d == 0 || std::abs(d - radius) > 3 * band) {
            return sample(0, p);
        }
        const double rd = (d - radius) / band;
        const double ring = std::exp(-4 * rd * rd);
        const double calm = pull > 0.5 ? smoothstep(0.35 * pull, pull, d) : 1.0;
        const Point dir{rel.x / d, rel.y / d};
        const double push = bounce * ring * vw * 0.015 * calm;
        const double split = std::abs(bounce) * ring * (1 - ring) * 4 * vw * 0.004 * calm;
        const Point at{p.x - dir.x * push, p.y - dir.y * push};
        const LinearRGBA g = sample(0, at);
        const LinearRGBA r = sample(0, {at.x - dir.x * split, at.y - dir.y * split});
        const LinearRGBA b = sample(0, {at.x + dir.x * split, at.y + dir.y * split});
        return LinearRGBA{r.r, g.g, b.b, g.a};
    });

    // Click circle: grey fill at 0.6 and a black line at 0.3 of the opacity, composed on encoded values.
    reference.addKernel(ClickEffects::circleKernel(), [](Point p, const Sample&, const KernelArguments& a) {
        const auto c = v(a, "uCenter");
        const double r = v(a, "uRadius")[0], line = v(a, "uLine")[0], o = v(a, "uOpacity")[0];
        const double d = std::hypot(p.x - c[0], p.y - c[1]);
        const double fill = std::clamp(r - d + 0.5, 0.0, 1.0) * 0.6 * o;
        const double stroke = std::clamp(line / 2 - std::abs(d - r) + 0.5, 0.0, 1.0) * 0.3 * o;
        const double alpha = stroke + fill * (1 - stroke);
        if (!(alpha > 0)) {
            return LinearRGBA{};
        }
        const double grey = toLinear(0.87 * fill * (1 - stroke) / alpha) * alpha;
        return LinearRGBA{float(grey), float(grey), float(grey), float(alpha)};
    });

    // The shaped screen: band over the screen, cut by the mask's alpha, over what lies under.
    reference.addKernel(ScreenLayer::shapeKernel(), [](Point p, const Sample& sample, const KernelArguments&) {
        const LinearRGBA under = sample(3, p);
        const double m = sample(2, p).a;
        const LinearRGBA band = sample(1, p);
        const LinearRGBA shaped = times(plus(band, times(sample(0, p), 1 - band.a)), m);
        return plus(shaped, times(under, 1 - shaped.a));
    });

    // Darkening by a directional shadow: the shadow over the encoded colour, decoded, over the picture.
    reference.addKernel(DirectionalShadow::darkenKernel(), [](Point p, const Sample& sample, const KernelArguments& a) {
        const auto patch = v(a, "uPatch");
        const LinearRGBA c = sample(0, p);
        if (p.x < patch[0] || p.y < patch[1] || p.x >= patch[2] || p.y >= patch[3]) {
            return c;
        }
        const LinearRGBA shadow = sample(1, p);
        const LinearRGBA encoded = mapStraight(c, [](double x) { return toSRGB(x); });
        const LinearRGBA over = plus(shadow, times(encoded, 1 - shadow.a));
        const LinearRGBA decoded = mapStraight(over, [](double x) { return toLinear(x); });
        return plus(decoded, times(c, 1 - decoded.a));
    });

    reference.addKernel(MaskRenderer::gammaKernel(), [](Point p, const Sample& sample, const KernelArguments& a) {
        const double power = v(a, "uPower")[0];
        return mapStraight(sample(0, p), [power](double x) { return std::copysign(std::pow(std::abs(x), power), x); });
    });

    // The four corner colours spread bilinearly over the rect, squared back, opaque.
    reference.addKernel(MaskRenderer::latticeKernel(), [](Point p, const Sample& sample, const KernelArguments& a) {
        const auto r = v(a, "uRect");
        const double tx = std::clamp((p.x - r[0]) / (r[2] - r[0]), 0.0, 1.0);
        const double ty = std::clamp((p.y - r[1]) / (r[3] - r[1]), 0.0, 1.0);
        const LinearRGBA c =
            mixed(mixed(sample(0, p), sample(1, p), tx), mixed(sample(2, p), sample(3, p), tx), ty);
        if (!(c.a > 0)) {
            return LinearRGBA{0, 0, 0, 1};
        }
        auto square = [&](float x) { return float((x / c.a) * std::abs(x / c.a)); };
        return LinearRGBA{square(c.r), square(c.g), square(c.b), 1};
    });

    // A face: the blur inside an ellipse that is solid to 260/3 % of the box and clear at its edge, within the clip.
    reference.addKernel(MaskRenderer::faceKernel(), [](Point p, const Sample& sample, const KernelArguments& a) {
        const auto centre = v(a, "uCenter");
        const auto half = v(a, "uHalf");
        const auto clip = v(a, "uClip");
        const LinearRGBA under = sample(1, p);
        if (p.x < clip[0] || p.y < clip[1] || p.x >= clip[2] || p.y >= clip[3]) {
            return under;
        }
        const double d = std::hypot((p.x - centre[0]) / half[0], (p.y - centre[1]) / half[1]) * 100;
        const double alpha = 1 - std::clamp((d - 260.0 / 3) / (100 - 260.0 / 3), 0.0, 1.0);
        return mixed(under, sample(0, p), alpha);
    });
}

}  // namespace tavrin::testing
