#include <QPainter>
#include <gtest/gtest.h>

#include "CompositorTestSupport.h"
#include "LayerKernelsReference.h"
#include "TavrinCore/Render/DirectionalShadow.h"
#include "TavrinCore/Render/RoundedRectImage.h"
#include "TavrinCore/Render/ScreenSharpening.h"

namespace tavrin {
namespace {

using testing::compareImages;
using testing::matchesReference;
using testing::rgbaAt;

class Shadows : public ::testing::Test, public testing::CompositorFixture {
protected:
    const Rect frame{0, 0, 320, 180};
    testing::ReferenceRenderer reference{*renderer};
    GPUImage backdrop = GPUImage::color(LinearRGBA::fromSRGB(0.85, 0.88, 0.92)).cropped(frame);
    FrameState state{0, {}, std::nullopt, false};

    Shadows() {
        testing::addCompositorKernels(reference);
        testing::addLayerKernels(reference);
    }
    GPUImage shadowed(const ShadowConfig& config) {
        return compositor->windowShadow(testing::shadowInputs(backdrop), config, state);
    }
    // The darkest pixel's luma of a column or row band, top-down canvas coordinates.
    int darkness(const QImage& image, int x, int y) { return 255 - rgbaAt(image, x, y)[1]; }
};

TEST_F(Shadows, DirectionalShadowKernelMatchesItsCPUFormula) {
    const auto shadow = DirectionalShadow::make({0.6, 25, 45, 20, true}, Rect(60, 40, 200, 110), 12, frame, 1 / 6.0, 1);
    ASSERT_TRUE(shadow);
    const auto image = shadow->image(renderer->context());
    ASSERT_TRUE(image);
    EXPECT_TRUE(matchesReference(reference, image->composited(backdrop), frame));
    // Deep inside the caster the shadow has its whole alpha; past the falloff (150 units of 1/6 point, 25 points
    // beyond the edge) it has none.
    EXPECT_NEAR(renderer->readLinear(*image, Rect(160, 95, 1, 1))[3], 0.6, 1e-3);
    EXPECT_EQ(renderer->readLinear(*image, Rect(34, 95, 1, 1))[3], 0);
    // The light stands up and to the left: below-right of the caster is darker than above-left.
    const QImage drawn = renderer->readImage(DirectionalShadow::darken(backdrop, image->cropped(frame)), frame);
    EXPECT_GT(darkness(drawn, 263, 143), darkness(drawn, 57, 27) + 5);
    // No overlap leaves the image itself.
    EXPECT_EQ(DirectionalShadow::darken(backdrop, image->translated(1000, 0)).node(), backdrop.node());
    // The shadow of a transparent matte is transparent.
    const GPUImage none = shadow->contentImage(GPUImage::color({0, 0, 0, 0}).cropped(Rect(60, 40, 200, 110)));
    EXPECT_EQ(rgbaAt(renderer->readImage(none, frame), 160, 90), (std::array<int, 4>{0, 0, 0, 0}));
    const auto sharp = DirectionalShadow::make({0.6, 25, 45, 2, true}, Rect(60, 40, 200, 110), 12, frame, 1 / 6.0, 1);
    const GPUImage matte = RoundedRectImage::make(Rect(60, 40, 200, 110), 12, 0, {1, 1, 1, 1});
    EXPECT_TRUE(matchesReference(reference, sharp->contentImage(matte).composited(backdrop), frame));
}

TEST_F(Shadows, EveryShadowModelMatchesTheReference) {
    const QImage plain = renderer->readImage(backdrop, frame);
    struct Case {
        const char* name;
        ShadowConfig config;
        bool legacy;
    };
    const Case cases[] = {
        {"directional", {0.5, 25, 45, 20, true}, false},
        {"flat, no offset", {0.4, 25, 45, 20, false}, false},
        {"legacy", {0.3, 25, 30, 10, true}, true},
    };
    for (const Case& c : cases) {
        state.legacyStyle = c.legacy;
        const GPUImage image = shadowed(c.config);
        EXPECT_TRUE(matchesReference(reference, image, frame)) << c.name;
        EXPECT_GT(compareImages(renderer->readImage(image, frame), plain).maximum, 10) << c.name;
        state.legacyStyle = false;
    }
    // No intensity, no shadow, in every model.
    for (bool legacy : {false, true}) {
        state.legacyStyle = legacy;
        for (bool directional : {false, true}) {
            EXPECT_EQ(shadowed({0, 25, 45, 20, directional}).node(), backdrop.node());
        }
    }
}

TEST_F(Shadows, FlatShadowLiesUnderTheWindowWithoutAnOffset) {
    const QImage drawn = renderer->readImage(shadowed({1, 25, 45, 20, false}), frame);
    // The screen spans x 16...304 at the middle row: the shadow falls off equally on both sides.
    EXPECT_NEAR(darkness(drawn, 8, 90), darkness(drawn, 311, 90), 1);
    EXPECT_NEAR(darkness(drawn, 160, 5), darkness(drawn, 160, 174), 1);
}

TEST_F(Shadows, TakeWindowsCastOneShadowEachInsideTheClip) {
    state.takeWindows = std::vector<TakeWindows::Shape>{{Rect(0.1, 0.1, 0.3, 0.3), 0.01},
                                                        {Rect(0.6, 0.5, 0.3, 0.4), 0.005},
                                                        {Rect(2, 2, 0.1, 0.1), 0}};
    const ShadowConfig flat{0.8, 25, 45, 20, false};
    const GPUImage image = shadowed(flat);
    // Under the windows both shadows are nearly black, where the sRGB curve magnifies the rounding of 16-bit
    // floats by a step.
    EXPECT_TRUE(matchesReference(reference, image, frame, 3));
    EXPECT_TRUE(matchesReference(reference, shadowed({0.6, 25, 45, 20, true}), frame, 3));
    const QImage drawn = renderer->readImage(image, frame);
    // Between the two windows the backdrop is untouched.
    EXPECT_EQ(rgbaAt(drawn, 160, 20), rgbaAt(renderer->readImage(backdrop, frame), 160, 20));
    EXPECT_GT(darkness(drawn, 60, 40), darkness(drawn, 160, 20) + 10);

    auto inputs = testing::shadowInputs(backdrop);
    inputs.cropWidth = 0;
    EXPECT_EQ(compositor->windowShadow(inputs, flat, state).node(), backdrop.node());
}

TEST_F(Shadows, DeviceFrameShadowFollowsTheDilatedBody) {
    DeviceFrames::Frame device;
    device.key = "test-device";
    device.size = {400, 240};
    device.body = Rect(20, 20, 360, 200);
    device.bodyRadius = 30;
    device.bodyMask = QImage(400, 240, QImage::Format_Grayscale8);
    device.bodyMask.fill(0);
    {
        QPainter painter(&device.bodyMask);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        painter.drawRoundedRect(QRectF(20, 20, 360, 200), 30, 30);
    }
    state.device = device;
    state.legacyStyle = true;  // spread 40 units: the body outline is dilated
    const GPUImage image = shadowed({0.5, 10, 45, 6, true});
    EXPECT_TRUE(matchesReference(reference, image, frame, 3));
    const QImage drawn = renderer->readImage(image, frame);
    EXPECT_GT(darkness(drawn, 160, 90), darkness(drawn, 2, 2));
}

TEST(RoundedRectImage, ShapesMatchTheOutlineAndLimitTheirRadius) {
    GPURenderer& gpu = testing::sharedRenderer();
    testing::ReferenceRenderer reference(gpu);
    testing::addCompositorKernels(reference);
    const Rect rect(3, 2, 90, 50);
    for (double smoothness : {0.0, 1.0}) {
        for (double radius : {0.0, 8.0, 20.0, 400.0}) {
            const GPUImage shape = RoundedRectImage::make(rect, radius, smoothness, {0.2f, 0.4f, 0.6f, 1});
            EXPECT_EQ(shape.extent(), rect);
            EXPECT_TRUE(matchesReference(reference, shape, Rect(0, 0, 96, 56))) << smoothness << " " << radius;
        }
    }
    // The continuous shape agrees with the painter's fill of its outline.
    const Rect square(0, 0, 120, 80);
    const QImage painted = RoundedRectImage::rasterize(RoundedRectImage::continuousPath(square, 18), square, {1, 1, 1, 1});
    const QImage drawn = gpu.readImage(RoundedRectImage::make(square, 18, 1, {1, 1, 1, 1}), square);
    EXPECT_LE(compareImages(painted, drawn).maximum, 40);  // edge antialiasing only
    int differing = 0;
    for (int y = 0; y < 80; ++y) {
        for (int x = 0; x < 120; ++x) {
            differing += std::abs(rgbaAt(painted, x, y)[3] - rgbaAt(drawn, x, y)[3]) > 8 ? 1 : 0;
        }
    }
    EXPECT_LT(differing, 24);
    // A radius of half the short side makes circular ends; zero or less traces the plain rectangle.
    EXPECT_EQ(RoundedRectImage::profileBlend(40, 40), 0);
    EXPECT_EQ(RoundedRectImage::profileBlend(40, 10), 1);
    EXPECT_EQ(RoundedRectImage::continuousPath(square, 0).boundingRect(), QRectF(0, 0, 120, 80));
    EXPECT_EQ(RoundedRectImage::continuousPath(square, -3).boundingRect(), QRectF(0, 0, 120, 80));
    EXPECT_TRUE(RoundedRectImage::rasterize(QPainterPath(), Rect(0, 0, 0, 5), {1, 1, 1, 1}).isNull());
}

TEST(ScreenSharpening, SharpensEdgesAndLeavesFlatColourAlone) {
    GPURenderer& gpu = testing::sharedRenderer();
    testing::ReferenceRenderer reference(gpu);
    testing::addSharpeningKernel(reference);
    const GPUImage picture = gpu.upload(testing::testPicture(48, 32));
    const GPUImage sharp = ScreenSharpening::apply(picture, ScreenSharpening::full);
    EXPECT_EQ(sharp.extent(), picture.extent());
    EXPECT_TRUE(matchesReference(reference, sharp, Rect(0, 0, 48, 32)));
    EXPECT_GT(compareImages(gpu.readImage(sharp, Rect(0, 0, 48, 32)), gpu.readImage(picture, Rect(0, 0, 48, 32))).maximum,
              3);
    EXPECT_EQ(ScreenSharpening::apply(picture, 0.001).node(), picture.node());
    const GPUImage flat = GPUImage::color(LinearRGBA::fromSRGB(0.3, 0.6, 0.2)).cropped(Rect(0, 0, 16, 16));
    EXPECT_EQ(compareImages(gpu.readImage(ScreenSharpening::apply(flat, 1), Rect(0, 0, 16, 16)),
                            gpu.readImage(flat, Rect(0, 0, 16, 16)))
                  .maximum,
              0);
}

}  // namespace
}  // namespace tavrin
