#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "../LayerKernelsReference.h"
#include "ExportLensReference.h"
#include "TavrinCore/Render/ExportEffects/ExportGlow.h"
#include "TavrinCore/Render/ExportEffects/ExportLensUniforms.h"

namespace tavrin {
namespace {

using testing::FloatImage;

TEST(ExportLensUniforms, BlockAtKeySweeps) {
    struct Case {
        double sweep;
        std::array<float, 12> block;
    };
    const Case cases[] = {
        {-1, {0.5f, 1.15f, 0.09f, 0.1f, 640, 360, 0.08f, 0.6f, 1, 0.92f, 1.06f, 0}},
        {0.5, {0.5f, 0.875f, 0.495f, 0.55f, 640, 360, 0.064f, 0.6f, 1, 0.92f, 1.06f, 0}},
        {0.925, {0.5f, 0.64125f, 0.83925f, 0.9325f, 640, 360, 0.0252f, 0.6f, 0.5f, 0.92f, 1.06f, 0}},
        {1, {0.5f, 0.6f, 0.9f, 1, 640, 360, 0, 0.6f, 0, 0.92f, 1.06f, 0}},
    };
    for (const Case& c : cases) {
        const ExportLensUniforms uniforms = ExportLensUniforms::make(c.sweep, 640, 360);
        std::array<float, 12> block{};
        std::memcpy(block.data(), &uniforms, sizeof uniforms);
        for (std::size_t i = 0; i < block.size(); ++i) {
            EXPECT_NEAR(block[i], c.block[i], 1e-6) << c.sweep << " float " << i;
        }
        EXPECT_EQ(uniforms.magnify, static_cast<float>(ExportGlow::lensMagnification(c.sweep)));
    }
}

TEST(ExportLensUniforms, ShadingAcrossTheLens) {
    // Sweep 0: the lens lies below the target.
    const ExportLensUniforms hidden = ExportLensUniforms::make(0, 100, 100);
    for (const Point uv : {Point{0.5, 0.999}, Point{0, 1}, Point{0.5, 0.5}}) {
        EXPECT_FALSE(hidden.shade(uv).covered);
    }

    // Sweep 1: sharp and 1:1 inside the fade.
    const ExportLensUniforms done = ExportLensUniforms::make(1, 100, 100);
    const ExportLensUniforms::Shading inside = done.shade({0.3, 0.4});
    EXPECT_TRUE(inside.covered);
    EXPECT_NEAR(inside.sample.x, 0.3, 1e-7);
    EXPECT_NEAR(inside.sample.y, 0.4, 1e-7);
    EXPECT_EQ(inside.softMix, 0);
    EXPECT_EQ(inside.strength, 1);

    // Sweep 0.5: the centre is enlarged by 1 ÷ (1 − 0.064); on the rim the soft still shows 1:1 at the fade's
    // strength.
    const ExportLensUniforms half = ExportLensUniforms::make(0.5, 100, 100);
    const Point c{half.center[0], half.center[1]};
    const ExportLensUniforms::Shading near = half.shade({c.x + 0.001, c.y});
    EXPECT_NEAR((near.sample.x - c.x) / 0.001, 1 - 0.064, 1e-5);
    EXPECT_EQ(near.softMix, 0);
    const ExportLensUniforms::Shading rim = half.shade({c.x + half.radii[0], c.y});
    EXPECT_NEAR(rim.sample.x, c.x + half.radii[0], 1e-7);
    EXPECT_NEAR(rim.softMix, 1, 1e-6);
    EXPECT_NEAR(rim.strength, 1 - testing::smoothstep(0.92, 1.06, 1), 1e-6);
    EXPECT_FALSE(half.shade({c.x + half.radii[0] * 1.06, c.y}).covered);
    EXPECT_TRUE(half.shade({c.x + half.radii[0] * 1.05, c.y}).covered);
}

FloatImage gradientPicture(int width, int height) {
    FloatImage image(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            float* p = image.at(x, y);
            p[0] = static_cast<float>(x) / width;
            p[1] = static_cast<float>(y) / height;
            p[2] = (x / 4 + y / 4) % 2 ? 0.8f : 0.1f;
            p[3] = 1;
        }
    }
    return image;
}

TEST(ExportLensReference, ReferenceFollowsTheShading) {
    const FloatImage sharp = gradientPicture(64, 48);
    FloatImage soft(16, 12);
    for (float& value : soft.pixels) {
        value = 0.5f;
    }
    const FloatImage none = testing::renderLens(sharp, soft, ExportLensUniforms::make(0, 64, 48));
    EXPECT_TRUE(std::all_of(none.pixels.begin(), none.pixels.end(), [](float v) { return v == 0; }));

    const FloatImage done = testing::renderLens(sharp, soft, ExportLensUniforms::make(1, 64, 48));
    // The lens centre is at (0.5, 0.6) with radii (0.9, 1): pixel (32, 30) lies well inside.
    for (int c = 0; c < 4; ++c) {
        EXPECT_NEAR(done.at(32, 30)[c], sharp.at(32, 30)[c], 1e-6);
    }
    const FloatImage half = testing::renderLens(sharp, soft, ExportLensUniforms::make(0.5, 64, 48));
    EXPECT_EQ(half.at(0, 0)[3], 0) << "the top corners lie outside the half-grown oval";
    EXPECT_GT(half.at(32, 40)[3], 0.99);
}

}  // namespace
}  // namespace tavrin
