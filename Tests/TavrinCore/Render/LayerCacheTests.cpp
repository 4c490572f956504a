#include <QPainter>
#include <functional>
#include <gtest/gtest.h>

#include "CompositorTestSupport.h"
#include "LayerKernelsReference.h"
#include "TavrinCore/Render/DirectionalShadow.h"
#include "TavrinCore/Render/GPU/GPUKernel.h"
#include "TavrinCore/Render/ScreenLayer.h"

namespace tavrin {
namespace {

class LayerCaches : public ::testing::Test, public testing::CompositorFixture {
protected:
    LayerCaches() {
        testing::addCompositorKernels(reference);
        testing::addLayerKernels(reference);
    }
    testing::ReferenceRenderer reference{*renderer};
    FrameState state{0, {}, std::nullopt, false};
    const Rect canvas{0, 0, 320, 180};
};

TEST_F(LayerCaches, ShadowedBackdropIsRenderedAgainExactlyWhenAnInputChanges) {
    BackgroundConfig background;
    background.type = "gradient";
    const GPUImage backdrop = compositor->background(background, {320, 180}, std::nullopt, std::nullopt, nullptr);
    ShadowConfig config{0.5, 25, 45, 20, true};
    FrameCompositor::ShadowInputs in = testing::shadowInputs(backdrop);

    const GPUImage first = compositor->shadowedBackdrop(in, config, state);
    EXPECT_EQ(compositor->shadowedBackdrop(in, config, state).node(), first.node());
    EXPECT_EQ(compositor->shadowRenders(), 1u);
    // The kept texture shows what the shadow recipe draws.
    EXPECT_EQ(testing::compareImages(renderer->readImage(first, canvas),
                                     renderer->readImage(compositor->windowShadow(in, config, state), canvas))
                  .maximum,
              0);

    struct Change {
        const char* name;
        std::function<void()> apply;
    };
    BackgroundConfig other = background;
    other.gradient.stops.front().color = "#102030";
    const std::vector<Change> changes = {
        {"angle", [&] { config.angle = 90; }},
        {"clip", [&] { in.clipRect = in.clipRect.offsetBy(4, 0); }},
        {"radius", [&] { in.screenRadius += 2; }},
        {"backdrop", [&] { in.backdrop = compositor->background(other, {320, 180}, std::nullopt, std::nullopt, nullptr); }},
        {"style", [&] { state.legacyStyle = true; }},
        {"windows", [&] { state.takeWindows = std::vector<TakeWindows::Shape>{{Rect(0.1, 0.1, 0.5, 0.5), 0.01}}; }},
    };
    std::size_t renders = 1;
    for (const Change& change : changes) {
        const QImage before = renderer->readImage(compositor->shadowedBackdrop(in, config, state), canvas);
        change.apply();
        const GPUImage after = compositor->shadowedBackdrop(in, config, state);
        EXPECT_EQ(compositor->shadowRenders(), ++renders) << change.name;
        EXPECT_GT(testing::compareImages(renderer->readImage(after, canvas), before).maximum, 0) << change.name;
        EXPECT_EQ(testing::compareImages(renderer->readImage(after, canvas),
                                         renderer->readImage(compositor->windowShadow(in, config, state), canvas))
                      .maximum,
                  0)
            << change.name;
        compositor->shadowedBackdrop(in, config, state);
        EXPECT_EQ(compositor->shadowRenders(), renders) << change.name;
    }
}

TEST_F(LayerCaches, ScreenShapeIsKeptOnceItStaysPutAndMadeAgainWhenItChanges) {
    ScreenLayer layer(renderer);
    ScreenLayer::Inputs in;
    in.screen = renderer->upload(testing::testPicture(160, 90).convertToFormat(QImage::Format_RGB32));
    in.sourceWidth = 160;
    in.baseRadius = 10;
    in.canvasHeight = 180;
    in.videoSize = {160, 90};
    in.crop = Rect01::full();
    in.inset = {3, 0.4, "#ffffff"};
    layer.begin(state, in);
    const Rect placement(40, 30, 144, 81);
    const QImage moving = renderer->readImage(layer.draw(placement, std::nullopt, 1), canvas);
    EXPECT_EQ(layer.shapeBuilds(), 0u);
    const QImage settled = renderer->readImage(layer.draw(placement, std::nullopt, 1), canvas);
    EXPECT_EQ(layer.shapeBuilds(), 2u);  // the mask and the inset band
    layer.draw(placement, std::nullopt, 1);
    EXPECT_EQ(layer.shapeBuilds(), 2u);
    EXPECT_EQ(testing::compareImages(settled, moving).maximum, 0);
    // A new radius makes both again once it has stayed for a frame.
    in.baseRadius = 14;
    layer.begin(state, in);
    layer.draw(placement, std::nullopt, 1);
    const GPUImage changed = layer.draw(placement, std::nullopt, 1);
    EXPECT_EQ(layer.shapeBuilds(), 4u);
    EXPECT_GT(testing::compareImages(renderer->readImage(changed, canvas), settled).maximum, 0);
    EXPECT_TRUE(testing::matchesReference(reference, changed, canvas));
}

TEST_F(LayerCaches, DirectionalDarkeningInOnePassMatchesTheEncodedComposite) {
    const GPUImage backdrop = renderer->upload(testing::testPicture(96, 64));
    const GPUImage shadow = GPUImage::color({0, 0, 0, 0.6f}).cropped(Rect(20, 10, 50, 40));
    const GPUImage darkened = DirectionalShadow::darken(backdrop, shadow);
    EXPECT_TRUE(testing::matchesReference(reference, darkened, Rect(0, 0, 96, 64)));
    // An opaque pixel under the shadow: its encoded value times 0.4.
    const QImage plain = renderer->readImage(backdrop, Rect(0, 0, 96, 64));
    const QImage dark = renderer->readImage(darkened, Rect(0, 0, 96, 64));
    const auto before = testing::rgbaAt(plain, 30, 30);
    const auto after = testing::rgbaAt(dark, 30, 30);
    for (std::size_t c = 0; c < 3; ++c) {
        EXPECT_NEAR(after[c], before[c] * 0.4, 1.5);
    }
    EXPECT_EQ(testing::rgbaAt(dark, 80, 5), testing::rgbaAt(plain, 80, 5));
}

TEST_F(LayerCaches, NV12ComesOutOfOnePassRowByRow) {
    // Every row and column a different colour, so that a swapped or shifted row shows.
    QImage picture(8, 6, QImage::Format_RGB32);
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 8; ++x) {
            picture.setPixel(x, y, qRgb(30 * x + 10, 40 * y + 5, 200 - 20 * y));
        }
    }
    for (const int width : {8, 7}) {
        std::vector<std::uint8_t> luma(10 * 6, 0), chroma(10 * 3, 0);
        renderer->readNV12(renderer->upload(picture), Rect(0, 0, width, 6),
                           {luma.data(), 10, chroma.data(), 10, YUVMatrix::bt709, false});
        for (int y = 0; y < 6; ++y) {
            for (int x = 0; x < width; ++x) {
                const QColor c(picture.pixel(x, y));
                const double yy = 0.2126 * c.redF() + 0.7152 * c.greenF() + 0.0722 * c.blueF();
                EXPECT_NEAR(luma[std::size_t(y * 10 + x)], 16 + 219 * yy, 1) << width << ": " << x << "," << y;
            }
            EXPECT_EQ(luma[std::size_t(y * 10 + 9)], 0) << "nothing is written past the row";
        }
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < width / 2; ++x) {
                double r = 0, g = 0, b = 0;
                for (int k = 0; k < 4; ++k) {
                    const QColor c(picture.pixel(2 * x + k % 2, 2 * y + k / 2));
                    r += c.redF() / 4;
                    g += c.greenF() / 4;
                    b += c.blueF() / 4;
                }
                const double yy = 0.2126 * r + 0.7152 * g + 0.0722 * b;
                EXPECT_NEAR(chroma[std::size_t(y * 10 + 2 * x)], 128 + 224 * (b - yy) / 1.8556, 1);
                EXPECT_NEAR(chroma[std::size_t(y * 10 + 2 * x + 1)], 128 + 224 * (r - yy) / 1.5748, 1);
            }
        }
    }
}

}  // namespace
}  // namespace tavrin

namespace tavrin {
namespace {

TEST(FastTransfer, PolynomialCurvesStayWithinATenBitStep) {
    // Red: the fast encoding of x; green: the fast decoding of x; x = (column + 0.5) / 1024.
    static const GPUKernel curves("fastCurvesTest", R"(
vec4 kernelMain(vec2 p) {
    vec3 x = vec3(p.x / 1024.0);
    return vec4(tv_toSRGBFast(x).r, tv_toLinearFast(x).g, 0.0, 1.0);
}
)",
                                  0);
    GPURenderer& gpu = testing::sharedRenderer();
    const std::vector<float> values = gpu.readLinear(curves.apply(Rect(0, 0, 1024, 1), {}), Rect(0, 0, 1024, 1));
    double encodeError = 0;
    double decodeError = 0;
    for (int i = 0; i < 1024; ++i) {
        const double x = (i + 0.5) / 1024;
        encodeError = std::max(encodeError, std::abs(values[std::size_t(i) * 4] - testing::toSRGB(x)));
        decodeError = std::max(decodeError, std::abs(testing::toSRGB(values[std::size_t(i) * 4 + 1]) - x));
    }
    EXPECT_LT(encodeError * 1023, 1);
    EXPECT_LT(decodeError * 1023, 1);
}

}  // namespace
}  // namespace tavrin
