#include <gtest/gtest.h>
#include <cmath>
#include <cstring>

#include "GPUTestSupport.h"
#include "LayerKernelsReference.h"
#include "TavrinCore/Render/LoupeRenderer.h"

namespace tavrin {
namespace {

using testing::ReferenceRenderer;
using testing::rgbaAt;
using testing::smoothstep;
using testing::toLinear;
using testing::toSRGB;

struct V2 {
    double x = 0, y = 0;
};
V2 operator+(V2 a, V2 b) {
    return {a.x + b.x, a.y + b.y};
}
V2 operator-(V2 a, V2 b) {
    return {a.x - b.x, a.y - b.y};
}
V2 operator*(V2 a, double k) {
    return {a.x * k, a.y * k};
}
double len(V2 a) {
    return std::hypot(a.x, a.y);
}
double dot(V2 a, V2 b) {
    return a.x * b.x + a.y * b.y;
}

// Gamma-encoded premultiplied colour.
struct C4 {
    std::array<double, 3> rgb{};
    double a = 0;
};
C4 over(const C4& fg, const C4& bg) {
    C4 out;
    for (int i = 0; i < 3; ++i) {
        out.rgb[i] = fg.rgb[i] + bg.rgb[i] * (1 - fg.a);
    }
    out.a = fg.a + bg.a * (1 - fg.a);
    return out;
}
C4 mix(const C4& a, const C4& b, double t) {
    C4 out;
    for (int i = 0; i < 3; ++i) {
        out.rgb[i] = a.rgb[i] + (b.rgb[i] - a.rgb[i]) * t;
    }
    out.a = a.a + (b.a - a.a) * t;
    return out;
}
double maxOf(const std::array<double, 3>& c) {
    return std::max(c[0], std::max(c[1], c[2]));
}
double clamp01(double x) {
    return std::clamp(x, 0.0, 1.0);
}

C4 toGamma(const LinearRGBA& c) {
    if (!(c.a > 0)) {
        return {};
    }
    C4 out;
    const double straight[3] = {c.r / c.a, c.g / c.a, c.b / c.a};
    for (int i = 0; i < 3; ++i) {
        out.rgb[i] = toSRGB(clamp01(straight[i])) * c.a;
    }
    out.a = c.a;
    return out;
}
LinearRGBA toLinearColour(const C4& c) {
    if (!(c.a > 0)) {
        return {};
    }
    std::array<double, 3> s{};
    for (int i = 0; i < 3; ++i) {
        s[i] = toLinear(clamp01(c.rgb[i] / c.a)) * c.a;
    }
    return {float(s[0]), float(s[1]), float(s[2]), float(c.a)};
}

struct Glass {
    LoupeUniforms u;
    const ReferenceRenderer::Sample& sample;

    V2 c() const { return {u.centerX, u.centerY}; }
    V2 ld() const { return {u.lightDirX, u.lightDirY}; }
    C4 read(int input, V2 q) const { return toGamma(sample(input, Point{q.x, u.canvasH - q.y})); }

    static double bayer8(V2 q) {
        const int x = ((int(std::floor(q.x)) % 8) + 8) % 8;
        const int y = ((int(std::floor(q.y)) % 8) + 8) % 8;
        double value = 0, weight = 16;
        for (int k = 0; k < 3; ++k) {
            const int xk = (x >> k) & 1, yk = (y >> k) & 1;
            value += (((xk + yk) % 2) * 2 + yk) * weight;
            weight /= 4;
        }
        return value / 64;
    }
    static C4 dither(C4 col, double b) {
        for (double& v : col.rgb) {
            v += (b - 0.5) / 255 * col.a;
        }
        return col;
    }
    static double slope(double t) { return std::min(t * t / std::sqrt(1 - std::min(t * t, 0.99)), 6.0); }
    static C4 relight(const C4& col, double shadow, std::array<double, 3> light, double diffuseShare,
                      double sheenShare) {
        std::array<double, 3> lit{}, sheen{};
        for (int i = 0; i < 3; ++i) {
            sheen[i] = light[i] * sheenShare;
            lit[i] = col.rgb[i] * ((1 - shadow) + light[i] * diffuseShare - sheen[i]) + sheen[i];
        }
        const double m = std::max(maxOf(lit), 1.0);
        C4 out;
        for (int i = 0; i < 3; ++i) {
            out.rgb[i] = lit[i] / m;
        }
        out.a = std::min(col.a + (1 - col.a) * shadow + maxOf(sheen), 1.0);
        return out;
    }

    std::array<double, 4> offsets(V2 q) const {
        const V2 rel = q - c();
        const double d = len(rel);
        if (d >= u.radius || d < 0.001) {
            return {};
        }
        const V2 magnify = rel * (1 - 1 / double(u.zoom));
        const double band = std::max(double(u.bevel), 1.0);
        if (d <= u.radius - band) {
            return {magnify.x, magnify.y, 0, 0};
        }
        const V2 dir = rel * (1 / d);
        const double t = clamp01((d - (u.radius - band)) / band);
        const double bend = slope(t) * (1 - 1 / 1.5) * u.bevel;
        return {magnify.x + dir.x * bend, magnify.y + dir.y * bend, dir.x * bend * 0.35 * u.chromaticAberration,
                dir.y * bend * 0.35 * u.chromaticAberration};
    }

    double outerShadow(V2 q) const {
        if (u.shadowAlpha <= 0.001f) {
            return 0;
        }
        const V2 rel = q - c();
        const double reach = std::max(double(u.shadowSize), 1.0);
        const double hover = std::min(reach, 0.25 * u.radius);
        const double thrown = std::min(u.lightTilt * hover, 0.45 * reach);
        const double distance = len(rel + ld() * thrown);
        const double eff = std::max(reach - thrown, 0.4 * reach);
        const double fall = clamp01(1 - (distance - u.radius) / eff);
        const double facing = dot(rel, ld()) / std::max(len(rel), 0.001);
        const double litSide = 1 + (0.6 - 1) * (facing + 1) / 2;
        return u.shadowAlpha * litSide * fall * fall;
    }

    // The reflected point outside the lens and its weight (0: none).
    std::pair<V2, double> rimReflection(V2 q) const {
        const V2 rel = q - c();
        const double d = len(rel);
        const double R = u.radius;
        const double scale = u.rimReflectionStrength * std::min(u.bevel * 0.5, 1.0) * u.presence;
        if (scale <= 0.001 || d >= R || d < 0.001) {
            return {};
        }
        const double band = std::max(std::min(double(u.bevel) * u.rimReflectionBevel, R), 1.0);
        if (d <= R - band) {
            return {};
        }
        const double t = clamp01((d - (R - band)) / band);
        const double s = slope(t);
        const double cosI = 1 / std::sqrt(1 + s * s);
        const double f = 0.04 + 0.96 * std::pow(1 - cosI, 5);
        const double w = clamp01(f * smoothstep(1, 1.5, s) * scale);
        if (w <= 0.004) {
            return {};
        }
        const double hover = 0.25 * R;
        const double landing =
            std::min(hover * 2 * s / std::max(s * s - 1, 0.05), R * std::max(double(u.rimReflectionReach), 0.05));
        const double sd = std::max(d + landing, R + 1);
        return {c() + rel * (sd / d), w};
    }

    double poolPresence() const { return std::min(u.bevel * 0.5, 1.0) * u.presence; }

    std::array<double, 3> poolLight(double t, double spanStart, double rainbow) const {
        const double s01 = clamp01((t - spanStart) / (1 - spanStart));
        const double prog = std::pow(s01, std::max(double(u.rainbowCondense), 0.01));
        const double hue = (u.rainbowSpectrumStart + (u.rainbowSpectrumEnd - u.rainbowSpectrumStart) * prog) * 2 * M_PI;
        const double sat = smoothstep(0, 0.4, s01);
        const double amp = rainbow * 0.35 * sat;
        const double level = u.poolWhiteLevel + (1 - u.poolWhiteLevel) * sat;
        const double wa = (u.lightWarmth - 0.5) * 2 * 0.25;
        return {level * (1 + amp * std::cos(hue)) * (1 + 0.878 * wa),
                level * (1 + amp * std::cos(hue - 2 * M_PI / 3)) * (1 - 0.023 * wa),
                level * (1 + amp * std::cos(hue - 4 * M_PI / 3)) * (1 - 0.851 * wa)};
    }

    std::pair<double, double> arc(double widthValue, double edgeValue, double soft, double lit, double back) const {
        const double ew = std::clamp(widthValue, 0.05, 1.0);
        const double ee = clamp01(edgeValue);
        const double start = 1 - ew;
        const double fade = std::max((ew + (0.02 - ew) * ee) * (1 + soft * 0.5), 0.01);
        return {smoothstep(start, start + fade, lit),
                0.28 * smoothstep(start + 0.25 * ew, start + fade + 0.25 * ew, back)};
    }

    C4 shading(C4 col, V2 q, double coverage, double b) const {
        const V2 rel = q - c();
        const double d = len(rel);
        const double R = u.radius;
        const double band = std::max(double(u.bevel), 1.0);
        const double reach = std::max(double(u.shadowSize), 1.0);
        const double shadow = coverage < 1 ? outerShadow(q) * (1 - coverage) : 0;
        std::array<double, 3> pool{};
        const double pp = poolPresence();
        if (pp > 0.001) {
            if (coverage > 0.001) {
                const double shift = std::max(R * u.innerShineSize, 0.0001);
                const double t = clamp01((len(rel - ld() * shift) - R) / shift);
                const auto light = poolLight(t, u.innerRainbowSpanStart, u.innerRainbow);
                for (int i = 0; i < 3; ++i) {
                    pool[i] += light[i] * t * t * u.innerShineStrength * pp * coverage;
                }
            }
            if (coverage < 1) {
                const double shift = std::max(std::min(R * u.outerShineSize, 0.45 * reach), 0.0001);
                const double t = clamp01((R - len(rel + ld() * shift)) / shift);
                const auto light = poolLight(1 - t, u.outerRainbowSpanStart, u.outerRainbow);
                for (int i = 0; i < 3; ++i) {
                    pool[i] += light[i] * t * t * u.outerShineStrength * pp * (1 - coverage);
                }
            }
        }
        const std::array<double, 3> lamp{1, 0.98, 0.95};
        if (shadow + pool[0] + pool[1] + pool[2] > 0) {
            col = relight(col, shadow, {lamp[0] * pool[0], lamp[1] * pool[1], lamp[2] * pool[2]}, 1, 0.35);
        }
        if (coverage <= 0 || d >= R || d < 0.001) {
            return col;
        }
        const double shineBand = std::max(R * 0.036 * std::pow(3.0, (0.5 - u.shinePolish) * 2), 1.0);
        const double innerShineBand = 50 * shineBand;
        if (d < R - std::max(band, innerShineBand)) {
            return col;
        }
        const V2 dir = rel * (1 / d);
        const double t = clamp01((d - (R - band)) / band);
        const double bp = std::min(u.bevel * 0.5, 1.0);
        const double facing = dot(dir, ld());
        const double back = std::max(-facing, 0.0);
        const double lit = std::max(facing, 0.0);
        const double rimWeight = t * t * bp * coverage;
        const double rimDist = R - d;
        const double coreBand = std::pow(clamp01(1 - rimDist / shineBand), 2.5);
        const double w = clamp01(1 - rimDist / innerShineBand);
        const double innerBand = w * w * (3 - 2 * w) * 0.1;
        const double soft = clamp01(4 / std::max(double(u.shineExponent), 1.0));
        const auto [ep, es] = arc(u.shineArcWidth, u.shineArcEdge, soft, lit, back);
        const auto [ip, is] = arc(u.shineInnerArcWidth, u.shineInnerArcEdge, soft, lit, back);
        const double primary = ep * coreBand + ip * innerBand;
        const double secondary = es * coreBand + is * innerBand;
        const double ambient = coreBand + innerBand;
        const double surface = bp * coverage * u.presence * 1.05;
        const std::array<double, 3> tint{0.9, 0.96, 1.05};
        std::array<double, 3> rim{};
        for (int i = 0; i < 3; ++i) {
            rim[i] = (lamp[i] * primary + tint[i] * lamp[i] * secondary + lamp[i] * 0.05 * ambient) * surface *
                     (1 + (b - 0.5) * 0.8);
            col.rgb[i] *= 1 - 0.14 * rimWeight;
        }
        if (rim[0] + rim[1] + rim[2] > 0) {
            col = relight(col, 0, rim, 0.9, 0.55);
        }
        return col;
    }

    LinearRGBA pixel(Point p) const {
        const V2 q{p.x, u.canvasH - p.y};
        const C4 plainC = read(0, q);
        C4 glass;
        const double jitter = bayer8(q);
        const double aa = 1.5;
        const V2 rel = q - c();
        const double d = len(rel);
        const double R = u.radius;
        if (d > R + u.shadowSize + aa) {
            return toLinearColour(plainC);
        }
        const double coverage = clamp01((R - d) / aa);
        if (coverage <= 0) {
            const double pp = poolPresence();
            const double shift = std::min(R * u.outerShineSize, 0.45 * std::max(double(u.shadowSize), 1.0));
            const bool inPool = pp > 0.001 && u.outerShineStrength > 0 && R - len(q - c() + ld() * shift) > 0;
            if (inPool) {
                glass = dither(shading(plainC, q, 0, jitter), jitter);
            } else if (const double sh = outerShadow(q); sh > 0) {
                const double n = bayer8(q + V2{4, 4}) / 255 * std::min(64 * sh, 1.0);
                glass = {{n, n, n}, clamp01(sh + (jitter - 0.5) * (1.5 / 255) * sh)};
            }
        } else {
            const auto off = offsets(q);
            const V2 magnify = (d >= 0.001 && d < R) ? rel * (1 - 1 / double(u.zoom)) : V2{};
            const V2 bendOnly = V2{off[0], off[1]} - magnify;
            // The tests keep the dispersion below the smear threshold: one content read.
            const C4 v = read(1, q - bendOnly);
            C4 inside = v.a >= 1 ? v : over(v, read(2, q - V2{off[0], off[1]}));
            if (const auto [at, w] = rimReflection(q); w > 0) {
                const C4 rc = read(0, at);
                const double rs = outerShadow(at);
                C4 reflected = rc;
                for (double& channel : reflected.rgb) {
                    channel *= 1 - rs;
                }
                inside = mix(inside, reflected, w);
            }
            const C4 mixed = coverage >= 1 ? inside : mix(plainC, inside, coverage);
            glass = dither(shading(mixed, q, coverage, jitter), jitter);
        }
        return toLinearColour(over(glass, plainC));
    }
};

// The lens's glass kernel on the CPU, written from its formulas (without mipmaps: the content is read at full
// resolution everywhere), for sample pixels of the GPU's lens.
void addLoupeKernel(ReferenceRenderer& reference) {
    reference.addKernel(
        LoupeRenderer::kernel(), [](Point p, const ReferenceRenderer::Sample& sample, const KernelArguments& a) {
            LoupeUniforms u;
            std::array<float, 40> values{};
            for (int i = 0; i < 10; ++i) {
                static constexpr std::array<const char*, 10> names{"uLoupe[0]", "uLoupe[1]", "uLoupe[2]", "uLoupe[3]",
                                                                   "uLoupe[4]", "uLoupe[5]", "uLoupe[6]", "uLoupe[7]",
                                                                   "uLoupe[8]", "uLoupe[9]"};
                const auto& v = a.find(names[std::size_t(i)])->values;
                for (int k = 0; k < 4; ++k) {
                    values[std::size_t(4 * i + k)] = v[std::size_t(k)];
                }
            }
            std::memcpy(static_cast<void*>(&u), values.data(), sizeof(u));
            return Glass{u, sample}.pixel(p);
        });
}

void expectNear(const std::array<int, 4>& a, const std::array<int, 4>& b, int tolerance, const char* what) {
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(a[i], b[i], tolerance) << what << " channel " << i;
    }
}

LoupeState lens(double radius, double zoom, double bevel, double shadow) {
    LoupeState s;
    s.center = {0.5, 0.5};
    s.radius = radius;
    s.zoom = zoom;
    s.bevelRatio = bevel;
    s.shadowAlpha = shadow;
    s.presence = 1;
    s.lightSource = {0.5, 0.5};
    s.lightHeight = 0.1;
    return s;
}

TEST(LoupeUniforms, AFrameLensOrNone) {
    const Rect content(0, 0, 1920, 1080);
    const Size video{1920, 1080};
    const Size canvas{1920, 1080};
    const Rect01 full = Rect01::full();
    struct Case {
        const char* name;
        LoupeState state;
        Size video;
        Rect01 crop;
        bool drawn;
    };
    const std::vector<Case> cases{
        {"below half a recording pixel", lens(0.0002, 2, 0.2, 0.3), video, full, false},
        {"nothing to show", lens(0.1, 1, 0, 0), video, full, false},
        {"a slight zoom shows", lens(0.1, 1.002, 0, 0), video, full, true},
        {"a bevel shows", lens(0.1, 1, 0.2, 0), video, full, true},
        {"a shadow shows", lens(0.1, 1, 0, 0.01), video, full, true},
        {"no recording", lens(0.1, 2, 0.2, 0.3), Size{0, 1080}, full, false},
        {"no crop", lens(0.1, 2, 0.2, 0.3), video, Rect01{0, 0, 0, 1}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LoupeUniforms::make(c.state, content, c.crop, c.video, canvas).has_value(), c.drawn) << c.name;
    }

    // The whole recording on a canvas of its size: centre 960, 540, radius 192, shadow reach 0.9 · 1920.
    const auto u = LoupeUniforms::make(lens(0.1, 2, 0.25, 0.35), content, full, video, canvas);
    ASSERT_TRUE(u);
    EXPECT_FLOAT_EQ(u->centerX, 960);
    EXPECT_FLOAT_EQ(u->centerY, 540);
    EXPECT_FLOAT_EQ(u->radius, 192);
    EXPECT_FLOAT_EQ(u->bevel, 48);
    EXPECT_FLOAT_EQ(u->shadowSize, 1728);
    EXPECT_FLOAT_EQ(u->canvasW, 1920);
    // A light at the lens centre: from above, the softest shine, no throw.
    EXPECT_FLOAT_EQ(u->lightDirX, 0);
    EXPECT_FLOAT_EQ(u->lightDirY, -1);
    EXPECT_FLOAT_EQ(u->shineExponent, 1.5);
    EXPECT_FLOAT_EQ(u->lightTilt, 0);
    EXPECT_FLOAT_EQ(u->smearQuality, 32);

    // Light 384 pixels to the right at height 0.1: exponent 384 / 192 = 2, tilt min(384 / 192, 2) = 2.
    LoupeState lit = lens(0.1, 2, 0.25, 0.35);
    lit.lightSource = {0.7, 0.5};
    const auto v = LoupeUniforms::make(lit, content, full, video, canvas);
    EXPECT_FLOAT_EQ(v->lightDirX, 1);
    EXPECT_FLOAT_EQ(v->shineExponent, 2);
    EXPECT_FLOAT_EQ(v->lightTilt, 2);
    // A cropped recording shown in part of the canvas: k = 800 / (0.5 · 1920).
    const auto w = LoupeUniforms::make(lit, Rect(100, 50, 800, 450), Rect01{0.25, 0.25, 0.5, 0.5}, video, canvas);
    EXPECT_FLOAT_EQ(w->centerX, 500);
    EXPECT_FLOAT_EQ(w->centerY, 275);
    EXPECT_NEAR(w->radius, 192 * 800 / 960.0, 1e-3);
}

class LoupeGlass : public ::testing::Test {
protected:
    LoupeUniforms uniforms() const {
        LoupeUniforms u;
        u.centerX = 80.5f;
        u.centerY = 45.5f;
        u.radius = 30;
        u.canvasW = 160;
        u.canvasH = 90;
        return u;
    }
    QImage drawn(const LoupeUniforms& u) {
        return gpu.readImage(LoupeRenderer::apply(plain, content, frost, u), canvas);
    }
    // Top-down pixel (x, y) of a picture.
    std::array<int, 4> at(const GPUImage& image, int x, int y) { return rgbaAt(gpu.readImage(image, canvas), x, y); }

    static GPUImage solid(double r, double g, double b, double a = 1) {
        return GPUImage::color(LinearRGBA::fromSRGB(r, g, b, a)).cropped(Rect(0, 0, 160, 90));
    }

    GPURenderer& gpu = testing::sharedRenderer();
    const Rect canvas{0, 0, 160, 90};
    GPUImage plain = solid(0.8, 0.1, 0.1);
    GPUImage content = gpu.upload(testing::testPicture(160, 90).convertToFormat(QImage::Format_RGB32));
    GPUImage frost = solid(0.1, 0.1, 0.9);
};

TEST_F(LoupeGlass, PlainGlassShowsTheContentInsideAndThePlainFrameOutside) {
    // Zoom 1, no bevel, no shadow, no presence: the content itself inside, the plain frame outside.
    const QImage image = drawn(uniforms());
    const QImage expectedInside = gpu.readImage(content, canvas);
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{80, 45}, {100, 50}, {62, 30}, {90, 70}}) {
        const auto a = rgbaAt(image, x, y);
        const auto b = rgbaAt(expectedInside, x, y);
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(a[i], b[i], 1) << x << ", " << y;
        }
    }
    expectNear(rgbaAt(image, 5, 5), at(plain, 5, 5), 1, "corner");
    expectNear(rgbaAt(image, 150, 45), at(plain, 150, 45), 1, "beside the lens");
}

TEST_F(LoupeGlass, FrostShowsThroughAtTheMagnifiedPointUnlessTheContentIsOpaque) {
    LoupeUniforms u = uniforms();
    u.zoom = 2;
    frost = gpu.upload(testing::testPicture(160, 90).convertToFormat(QImage::Format_RGB32));
    content = GPUImage();
    const QImage image = drawn(u);
    const QImage frostImage = gpu.readImage(frost, canvas);
    // A pixel 10 right and 6 down of the centre shows the frost at 5 and 3 from the centre.
    for (const auto& [dx, dy] : std::vector<std::pair<int, int>>{{10, 6}, {-16, 4}, {0, -20}}) {
        const auto a = rgbaAt(image, 80 + dx, 45 + dy);
        const auto b = rgbaAt(frostImage, 80 + dx / 2, 45 + dy / 2);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(a[i], b[i], 2) << dx << ", " << dy;
        }
    }
    content = solid(0.2, 0.7, 0.3);
    expectNear(rgbaAt(drawn(u), 90, 51), at(content, 90, 51), 1, "opaque content");
}

TEST_F(LoupeGlass, RimDarkensByUpToFourteenPercentWithoutPresence) {
    // A grey content of encoded 0.5 under a 10-pixel bevel: the rim's colour is 0.5 · (1 − 0.14 · t²) with
    // t the depth into the bevel, as long as the glass has no presence (no shine, pools or reflection).
    LoupeUniforms u = uniforms();
    u.bevel = 10;
    content = solid(0.5, 0.5, 0.5);
    const QImage image = drawn(u);
    for (const int dx : {-28, -25, -22, 0, 10}) {
        const double d = std::abs(dx + 0.0);
        const double t = std::clamp((d - (30 - 10)) / 10, 0.0, 1.0);
        const double coverage = std::clamp((30 - d) / 1.5, 0.0, 1.0);
        const double expected = 0.5 * (1 - 0.14 * t * t * coverage) * 255;
        EXPECT_NEAR(rgbaAt(image, 80 + dx, 45)[1], expected, 1.5) << dx;
    }
    // With presence the rim is lit: it differs from the plain darkening.
    u.presence = 1;
    const QImage glass = drawn(u);
    int changed = 0;
    for (int x = 50; x < 111; ++x) {
        changed += std::abs(rgbaAt(glass, x, 16)[1] - rgbaAt(image, x, 16)[1]) > 3;
    }
    EXPECT_GT(changed, 0);
}

TEST_F(LoupeGlass, ShadowDarkensAroundTheLensWithinItsReach) {
    LoupeUniforms u = uniforms();
    u.shadowAlpha = 0.5;
    u.shadowSize = 20;
    const QImage image = drawn(u);
    const auto plainPixel = at(plain, 0, 0);
    // Just outside the lens (light from above: the shadow is thrown down), darker; beyond R + reach, plain.
    EXPECT_LT(rgbaAt(image, 80, 45 + 33)[0], plainPixel[0] - 20);
    expectNear(rgbaAt(image, 80 + 55, 45), plainPixel, 1, "beyond the reach");
    expectNear(rgbaAt(image, 10, 5), plainPixel, 1, "corner");
    // No shadow at or below 0.001.
    u.shadowAlpha = 0.001f;
    expectNear(rgbaAt(drawn(u), 80, 45 + 33), plainPixel, 1, "no shadow");
}

TEST_F(LoupeGlass, SamplePixelsMatchTheKernelsFormulas) {
    // A full glass, lit from the upper left, with bevel, shine, pools, reflection and shadow; no dispersion smear.
    testing::ReferenceRenderer reference(gpu);
    addLoupeKernel(reference);
    LoupeUniforms u = uniforms();
    u.zoom = 1.6f;
    u.bevel = 9;
    u.lightDirX = -0.6f;
    u.lightDirY = -0.8f;
    u.shineExponent = 6;
    u.lightTilt = 1.2f;
    u.shadowAlpha = 0.35f;
    u.shadowSize = 40;
    u.presence = 1;
    plain = gpu.upload(testing::testPicture(160, 90).convertToFormat(QImage::Format_RGB32));
    frost = solid(0.3, 0.35, 0.4);
    const GPUImage image = LoupeRenderer::apply(plain, content, frost, u);
    // Centre, flat middle, the bevel on the lit and the far side, the rim's edge, the outer pool, the shadow, far.
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{
             {80, 45}, {70, 40}, {58, 27}, {101, 64}, {80, 16}, {109, 45}, {92, 79}, {124, 60}, {150, 10}}) {
        EXPECT_TRUE(testing::matchesReference(reference, image, Rect(x, 90 - y - 1, 1, 1), 3)) << x << ", " << y;
    }
}

TEST_F(LoupeGlass, ALensOffTheCanvasLeavesThePlainFrame) {
    LoupeUniforms u = uniforms();
    u.centerX = -200;
    u.shadowSize = 10;
    const GPUImage result = LoupeRenderer::apply(plain, content, frost, u);
    EXPECT_EQ(result.node(), plain.node());
    // At the edge the lens is drawn in part.
    u.centerX = 0;
    u.zoom = 2;
    const GPUImage edge = LoupeRenderer::apply(plain, content, frost, u);
    EXPECT_NE(edge.node(), plain.node());
    EXPECT_EQ(edge.extent(), canvas);
}

}  // namespace
}  // namespace tavrin
