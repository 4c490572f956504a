#include <QPainter>
#include <gtest/gtest.h>

#include "GPUTestSupport.h"
#include "TavrinCore/Render/FrameCompositor.h"
#include "TavrinCore/Render/Mesh/MeshGradientRenderer.h"
#include "TavrinCore/Render/Mesh/MeshIntensity.h"
#include "TavrinCore/Render/Mesh/MeshPaletteExtractor.h"

namespace tavrin {
namespace {

using testing::ReferenceRenderer;
using testing::sharedRenderer;

Float3 linearOf(const char* hex) {
    const RGB c = HexColor::rgb(hex);
    return MeshColor::linearFromSRGB({float(c.red), float(c.green), float(c.blue)});
}

TEST(MeshColours, TransferFunctionsAndOklabRoundTrip) {
    EXPECT_FLOAT_EQ(MeshColor::byteToLinear()[255], 1.0f);
    EXPECT_FLOAT_EQ(MeshColor::byteToLinear()[10], 10 / 255.0f / 12.92f);
    const Float3 clamped = MeshColor::srgbFromLinear({-1, 2, 0});
    EXPECT_EQ(clamped.x, 0);
    EXPECT_NEAR(clamped.y, 1, 1e-6);
    const Oklab white = Oklab::from({1, 1, 1});
    EXPECT_NEAR(white.L, 1, 1e-4);
    EXPECT_NEAR(white.chroma(), 0, 1e-4);
    const Float3 back = Oklab::from({0.2f, 0.5f, 0.9f}).toLinear();
    EXPECT_NEAR(back.x, 0.2, 1e-4);
    EXPECT_NEAR(back.y, 0.5, 1e-4);
    EXPECT_NEAR(back.z, 0.9, 1e-4);
    EXPECT_EQ((Oklab{2, 0, 0}.toLinear()), (Float3{1, 1, 1}));
}

TEST(MeshPalette, FallbackOrderMatchingMixAndAverage) {
    const MeshPalette& fallback = MeshPalette::fallback();
    ASSERT_EQ(fallback.colors.size(), 5u);
    EXPECT_EQ(fallback.colors[0], linearOf("#7C5CFF"));
    EXPECT_EQ(MeshPalette::permutations().size(), 120u);
    EXPECT_EQ(MeshPalette::permutations()[1], (std::array<int, 5>{0, 1, 2, 4, 3}));
    EXPECT_EQ(MeshPalette::permutations().back(), (std::array<int, 5>{4, 3, 2, 1, 0}));

    EXPECT_EQ(fallback.matchedTo(fallback), fallback);
    MeshPalette rotated{{fallback.colors[2], fallback.colors[3], fallback.colors[4], fallback.colors[0],
                         fallback.colors[1]}};
    EXPECT_EQ(rotated.matchedTo(fallback), fallback);
    const MeshPalette four{{fallback.colors[1], fallback.colors[0], fallback.colors[2], fallback.colors[3]}};
    EXPECT_EQ(four.matchedTo(fallback), four);

    const MeshPalette other{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}, {0, 1, 1}}};
    EXPECT_EQ(MeshPalette::mix(fallback, other, 0), fallback);
    const MeshPalette mixed = MeshPalette::mix(fallback, other, 1);
    for (std::size_t k = 0; k < 5; ++k) {
        EXPECT_NEAR(mixed.colors[k].x, other.colors[k].x, 1e-3);
        EXPECT_NEAR(mixed.colors[k].y, other.colors[k].y, 1e-3);
    }
    EXPECT_EQ(MeshPalette::average({}), fallback);
    EXPECT_EQ(MeshPalette::average({other}), other);
    const MeshPalette mean = MeshPalette::average({other, other});
    EXPECT_NEAR(mean.colors[2].z, 1, 1e-3);

    const JSONTree tree = fallback.encode();
    EXPECT_EQ(MeshPalette::decode(JSONDecoder(tree)), fallback);
}

TEST(MeshPaletteExtractor, GreyFramesGiveTheFallbackAndColourFramesTheirColours) {
    auto frame = [](int w, int h, std::array<std::uint8_t, 3> colour) {
        std::vector<std::uint8_t> bytes(std::size_t(w * h * 4));
        for (std::size_t i = 0; i < bytes.size(); i += 4) {
            bytes[i] = colour[0];
            bytes[i + 1] = colour[1];
            bytes[i + 2] = colour[2];
            bytes[i + 3] = 255;
        }
        return bytes;
    };
    const Rect01 all{0, 0, 1, 1};
    EXPECT_EQ(MeshPaletteExtractor::palette(frame(8, 8, {128, 128, 128}), 8, 8, all), MeshPalette::fallback());
    EXPECT_EQ(MeshPaletteExtractor::palette(frame(8, 8, {255, 0, 0}), 0, 8, all), MeshPalette::fallback());
    EXPECT_EQ(MeshPaletteExtractor::palette(std::vector<std::uint8_t>(10), 8, 8, all), MeshPalette::fallback());
    // Below 3 % chromatic pixels is grey.
    std::vector<std::uint8_t> mostlyGrey = frame(10, 10, {100, 100, 100});
    mostlyGrey[0] = 255;
    mostlyGrey[1] = mostlyGrey[2] = 0;
    EXPECT_EQ(MeshPaletteExtractor::palette(mostlyGrey, 10, 10, all), MeshPalette::fallback());

    const MeshPalette red = MeshPaletteExtractor::palette(frame(6, 6, {255, 0, 0}), 6, 6, all);
    ASSERT_EQ(red.colors.size(), 5u);
    const Oklab base = Oklab::from({1, 0, 0});
    const float lightness[5] = {base.L, base.L + 0.12f, base.L - 0.12f, std::min(0.98f, base.L + 0.24f),
                                base.L - 0.24f};
    for (std::size_t k = 0; k < 5; ++k) {
        const Float3 expected = Oklab{lightness[k], base.a, base.b}.toLinear();
        EXPECT_NEAR(red.colors[k].x, expected.x, 1e-4) << k;
        EXPECT_NEAR(red.colors[k].z, expected.z, 1e-4) << k;
    }
    // A crop of zero width still reads one column: the blue column on the right.
    std::vector<std::uint8_t> split = frame(4, 4, {128, 128, 128});
    for (int y = 0; y < 4; ++y) {
        split[std::size_t((y * 4 + 3) * 4 + 2)] = 255;
        split[std::size_t((y * 4 + 3) * 4)] = split[std::size_t((y * 4 + 3) * 4 + 1)] = 0;
    }
    const MeshPalette blue = MeshPaletteExtractor::palette(split, 4, 4, Rect01{0.9, 0, 0, 1});
    EXPECT_NEAR(blue.colors[0].z, 1, 1e-3);

    const std::vector<Oklab> greys = MeshPaletteExtractor::clusters({});
    const float expectedL[5] = {0.72f, 0.48f, 0.84f, 0.36f, 0.96f};
    for (std::size_t k = 0; k < 5; ++k) {
        EXPECT_NEAR(greys[k].L, expectedL[k], 1e-6);
        EXPECT_EQ(greys[k].a, 0);
    }

    QImage picture(200, 100, QImage::Format_RGB32);
    picture.fill(QColor(20, 200, 40));
    QPainter(&picture).fillRect(0, 0, 100, 100, QColor(230, 30, 60));
    const MeshPalette two = MeshPaletteExtractor::palette(picture);
    const Oklab first = Oklab::from(two.colors[0]);
    const Oklab second = Oklab::from(two.colors[1]);
    EXPECT_GT(first.chroma(), 0.1);
    EXPECT_GT(std::sqrt(first.distanceSquared(second)), 0.2);
}

TEST(MeshIntensity, MovesFromPastelToSaturatedAndKeepsGreysGrey) {
    const MeshPalette colourful{{{0.8f, 0.05f, 0.05f}, {0.05f, 0.5f, 0.9f}, {0.5f, 0.5f, 0.5f}}};
    auto chroma = [](const MeshPalette& p, std::size_t i) { return Oklab::from(p.colors[i]).chroma(); };
    const MeshPalette soft = MeshIntensity::apply(colourful, 0);
    const MeshPalette vivid = MeshIntensity::apply(colourful, 0.75);
    const MeshPalette extra = MeshIntensity::apply(colourful, 1);
    EXPECT_LT(chroma(soft, 0), chroma(vivid, 0));
    EXPECT_LE(chroma(vivid, 0), chroma(extra, 0) + 1e-3);
    EXPECT_EQ(MeshIntensity::apply(colourful, 2), extra);
    EXPECT_EQ(MeshIntensity::apply(colourful, -1), soft);
    // The grey takes a small tint towards the palette's hue, at most 0.10 of chroma.
    EXPECT_GT(chroma(extra, 2), 0.02);
    EXPECT_LE(chroma(extra, 2), 0.1 + 1e-3);
    const MeshPalette greys{{{0.2f, 0.2f, 0.2f}, {0.7f, 0.7f, 0.7f}}};
    for (double intensity : {0.0, 0.5, 1.0}) {
        for (const Float3& c : MeshIntensity::apply(greys, intensity).colors) {
            EXPECT_LT(Oklab::from(c).chroma(), 1e-3) << intensity;
        }
    }
    EXPECT_TRUE(MeshIntensity::apply(MeshPalette{}, 0.5).colors.empty());
    const Float3 hsl = MeshIntensity::hsl({1, 0, 0});
    EXPECT_EQ(hsl, (Float3{0, 1, 0.5f}));
    const Float3 back = MeshIntensity::rgbFromHSL({2.0f / 3, 1, 0.5f});
    EXPECT_NEAR(back.z, 1, 1e-6);
    EXPECT_NEAR(back.x, 0, 1e-6);
}

// The mesh kernel's formula on the CPU, in the same 32-bit floats.
LinearRGBA meshPixel(Point point, const KernelArguments& arguments) {
    auto arg = [&](const char* name) { return arguments.find(name)->values; };
    const auto size = arg("uSize");
    const float t = arg("uPhase")[0];
    const float px = float(point.x), py = size[1] - float(point.y);
    const float aspect = size[0] / size[1];
    const float p0x = px / size[0] * aspect, p0y = py / size[1];
    const float x = p0x + 0.07f * std::sin(p0y * 3.1f + t * 0.7f);
    const float y = p0y + 0.07f * std::cos(p0x * 2.7f - t * 0.55f);
    const float f[5][2] = {{0.31f, 0.43f}, {0.47f, 0.29f}, {0.23f, 0.37f}, {0.41f, 0.53f}, {0.35f, 0.21f}};
    const float o[5][2] = {{0, 1.3f}, {2.1f, 0.4f}, {4.2f, 2.9f}, {1.1f, 5.0f}, {3.3f, 3.7f}};
    const float strength[5] = {1.6f, 1, 1, 0.85f, 0.75f};
    const char* names[5] = {"uC0", "uC1", "uC2", "uC3", "uC4"};
    float sum[3] = {0, 0, 0}, total = 0;
    for (int i = 0; i < 5; ++i) {
        const float cx = aspect * (0.5f + 0.42f * std::cos(t * f[i][0] + o[i][0]));
        const float cy = 0.5f + 0.42f * std::sin(t * f[i][1] + o[i][1]);
        const float d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
        const float w = strength[i] / (std::pow(d2, 1.4f) + 0.002f);
        const auto c = arg(names[i]);
        for (int k = 0; k < 3; ++k) {
            sum[k] += c[std::size_t(k)] * w;
        }
        total += w;
    }
    total = std::max(total, 0.00001f);
    const Oklab lab{sum[0] / total, sum[1] / total, sum[2] / total};
    // The kernel does not clamp before dithering; the test keeps colours inside the gamut.
    const Float3 c = lab.toLinear();
    float qx = px * 123.34f - std::floor(px * 123.34f), qy = py * 456.21f - std::floor(py * 456.21f);
    const float dot = qx * (qx + 45.32f) + qy * (qy + 45.32f);
    qx += dot;
    qy += dot;
    const float n = qx * qy - std::floor(qx * qy);
    const float dither = (n - 0.5f) * 2 / 255;
    return {std::max(c.x + dither, 0.0f), std::max(c.y + dither, 0.0f), std::max(c.z + dither, 0.0f), 1};
}

TEST(MeshGradientRenderer, MatchesItsCPUReferenceAndScalesFromAtMost512Pixels) {
    EXPECT_EQ(MeshGradientRenderer::renderSize({1920, 1080}), (Size{512, 288}));
    EXPECT_EQ(MeshGradientRenderer::renderSize({300, 200}), (Size{300, 200}));
    const MeshUniforms threeColours =
        MeshGradientRenderer::uniforms(MeshPalette{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, {300, 200}, 0);
    EXPECT_EQ(threeColours.colors[3], threeColours.colors[2]);
    EXPECT_EQ(threeColours.colors[4], threeColours.colors[2]);
    EXPECT_EQ(MeshGradientRenderer::uniforms(MeshPalette{}, {1, 1}, 0).colors[0],
              (std::array<float, 4>{0.5f, 0.5f, 0.5f, 1}));
    EXPECT_TRUE(MeshGradientRenderer::image(MeshPalette::fallback(), {0, 10}, 0, std::nullopt).isEmpty());

    GPURenderer& gpu = sharedRenderer();
    ReferenceRenderer reference(gpu);
    reference.addKernel(MeshGradientRenderer::kernel(),
                        [](Point p, const ReferenceRenderer::Sample&, const KernelArguments& a) { return meshPixel(p, a); });
    const MeshPalette palette = MeshIntensity::apply(MeshPalette::fallback(), 0.75);
    for (double phase : {0.0, 3.7}) {
        const GPUImage mesh = MeshGradientRenderer::image(palette, {320, 180}, phase, std::nullopt);
        EXPECT_EQ(mesh.extent(), Rect(0, 0, 320, 180));
        EXPECT_TRUE(testing::matchesReference(reference, mesh, Rect(0, 0, 320, 180))) << "phase " << phase;
    }
    // Same palette, size and phase: the same pixels.
    const GPUImage a = MeshGradientRenderer::image(palette, {64, 40}, 1, 0.5);
    const GPUImage b = MeshGradientRenderer::image(palette, {64, 40}, 1, 0.5);
    EXPECT_EQ(testing::compareImages(gpu.readImage(a, Rect(0, 0, 64, 40)), gpu.readImage(b, Rect(0, 0, 64, 40))).maximum,
              0);
}

}  // namespace
}  // namespace tavrin
