#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "../LayerKernelsReference.h"
#include "TavrinCore/Render/ExportEffects/ExportGlow.h"

namespace tavrin {
namespace {

constexpr double eps = 1e-12;

double smoothstep(double x) { return testing::smoothstep(0, 1, x); }
const std::vector<GlowColor> warm = {{1, 0.6, 0.2}, {1, 0.4, 0.3}, {0.9, 0.5, 0.1}};

void expectNear(Point a, Point b, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, eps) << what;
    EXPECT_NEAR(a.y, b.y, eps) << what;
}

void expectColor(const GlowColor& a, const GlowColor& b, const std::string& what) {
    EXPECT_NEAR(a.red, b.red, eps) << what;
    EXPECT_NEAR(a.green, b.green, eps) << what;
    EXPECT_NEAR(a.blue, b.blue, eps) << what;
}

TEST(ExportGlow, BlobsAtRestFollowTheirDrift) {
    const auto blobs = ExportGlow::blobs(0, 0, warm);
    ASSERT_EQ(blobs.size(), 5u);
    expectNear(blobs[2].center, {0.5 + 0.06 * std::sin(3.1), 0.98 + 0.03 * std::sin(4.03)}, "blob 2");
    EXPECT_NEAR(blobs[2].radius, 0.46 * (1 + 0.1 * std::sin(2.17)), eps);
    expectColor(blobs[2].color, warm[2], "blob 2 colour");
    expectColor(blobs[3].color, warm[0], "blob 3 wraps round the warm colours");
    expectColor(ExportGlow::blobs(0, 0, {})[1].color, ExportGlow::sweepColors[0], "no warm colours");
    for (const GlowBlob& blob : blobs) {
        EXPECT_EQ(blob.opacity, 0.9);
    }
    // The drift repeats every 10 seconds.
    const auto later = ExportGlow::blobs(37.5 + 20, 0, warm);
    const auto now = ExportGlow::blobs(37.5, 0, warm);
    for (int i = 0; i < 5; ++i) {
        expectNear(later[i].center, now[i].center, "period");
        EXPECT_NEAR(later[i].radius, now[i].radius, 1e-9);
    }
}

TEST(ExportGlow, BlobsGatherOnTheLensRimAndTakeTheSweepColours) {
    for (const double sweep : {0.25, 0.6, 1.0}) {
        const ExportLensOval oval = ExportGlow::lens(sweep);
        for (const GlowBlob& blob : ExportGlow::blobs(3.3, sweep, warm)) {
            EXPECT_NEAR(ExportGlow::lensDistance(blob.center, oval), 1, 1e-9) << sweep;
            EXPECT_LE(blob.center.y, oval.center.y + 1e-12) << "upper half of the oval";
        }
    }
    const auto done = ExportGlow::blobs(3.3, 1, warm);
    expectNear(done[2].center, {0.5, -0.4}, "blob 2 at the top");
    EXPECT_NEAR(done[0].center.x, 0.5 - 0.9 * std::cos(std::numbers::pi / 6), eps);
    EXPECT_NEAR(done[4].center.x, 0.5 + 0.9 * std::cos(std::numbers::pi / 6), eps);
    const GlowColor cyan = ExportGlow::sweepColors[3];
    for (const GlowBlob& blob : done) {
        expectColor(blob.color, cyan, "finished sweep");
    }
    const auto nearly = ExportGlow::blobs(0, 0.84, warm);
    expectColor(nearly[2].color, cyan, "the middle blob leads");
    EXPECT_NE(nearly[0].color, cyan);
    EXPECT_NE(nearly[4].color, cyan);
}

TEST(ExportGlow, OpacitiesAndLensAtKeyTimes) {
    struct Case {
        double sweep;
        double blob, content, glass, glassThroughLens, magnification, softness;
    };
    const Case cases[] = {
        {-0.5, 0.9, 1, 1, 1, 0.08, 1},
        {0, 0.9, 1, 1, 1, 0.08, 1},
        {0.2, 0.9, 0.5, 1, 1, 0.08 * 0.92, 1},
        {0.35, 0.9, 1 - smoothstep(0.875), 1, 1, 0.08 * 0.86, 1},
        {0.4, 0.9, 0, 1 - smoothstep(0.05 / 0.65), 1, 0.08 * 0.84, 1},
        {0.85, 0.9, 0, 1 - smoothstep(0.5 / 0.65), 1, 0.08 * 0.66, 1},
        {0.925, 0.45, 0, 1 - smoothstep(0.575 / 0.65), 1, 0.08 * 0.63 * 0.5, 0.5},
        {0.95, 0.3, 0, 1 - smoothstep(0.6 / 0.65), 1, 0.08 * 0.62 * (1 - smoothstep(2.0 / 3)),
         1 - smoothstep(2.0 / 3)},
        {1, 0, 0, 0, 0, 0, 0},
        {1.5, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(ExportGlow::blobs(0, c.sweep, warm)[0].opacity, c.blob, 1e-12) << c.sweep;
        EXPECT_NEAR(ExportGlow::contentOpacity(c.sweep), c.content, 1e-12) << c.sweep;
        EXPECT_NEAR(ExportGlow::glassOpacity(c.sweep), c.glass, 1e-12) << c.sweep;
        EXPECT_NEAR(ExportGlow::glassOpacity(c.sweep, false), c.glass, 1e-12) << c.sweep;
        EXPECT_NEAR(ExportGlow::glassOpacity(c.sweep, true), c.glassThroughLens, 1e-12) << c.sweep;
        EXPECT_NEAR(ExportGlow::lensMagnification(c.sweep), c.magnification, 1e-12) << c.sweep;
        EXPECT_NEAR(ExportGlow::lensSoftness(c.sweep), c.softness, 1e-12) << c.sweep;
    }
    EXPECT_EQ(ExportGlow::lens(-1), ExportGlow::lens(0));
    EXPECT_NEAR(ExportGlow::lens(0).center.y, 1.15, eps);
    EXPECT_NEAR(ExportGlow::lens(0).radii.width, 0.09, eps);
    EXPECT_NEAR(ExportGlow::lens(0).radii.height, 0.1, eps);
    const ExportLensOval full = ExportGlow::lens(2);
    EXPECT_NEAR(full.center.y, 0.6, eps);
    EXPECT_EQ(full.radii, (Size{0.9, 1.0}));
    const ExportLensOval half = ExportGlow::lens(0.5);
    EXPECT_EQ(ExportGlow::lensDistance(half.center, half), 0);
    const double angle = 0.7;
    const Point rim{half.center.x + half.radii.width * std::cos(angle), half.center.y + half.radii.height * std::sin(angle)};
    EXPECT_NEAR(ExportGlow::lensDistance(rim, half), 1, eps);
}

}  // namespace
}  // namespace tavrin
