#include <gtest/gtest.h>
#include <cmath>

#include "GPUTestSupport.h"
#include "LayerKernelsReference.h"
#include "TavrinCore/Render/LoupeRenderer.h"

namespace tavrin {
namespace {

using testing::rgbaAt;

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
