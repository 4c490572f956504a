#include <QPainter>
#include <gtest/gtest.h>

#include "TavrinCore/Model/FrameLayout.h"
#include "TavrinCore/Model/OutputConfig.h"
#include "TavrinCore/Motion/CutoutSpan.h"
#include "TavrinCore/Render/DirectionalShadow.h"
#include "TavrinCore/Render/FrameCompositor.h"
#include "TavrinCore/Render/ShadowGeometry.h"
#include "GPUTestSupport.h"
#include "TavrinCore/Render/RoundedRectImage.h"
#include "TavrinCore/Render/WindowCorners.h"

namespace tavrin {
namespace {

TEST(FrameLayout, PlacesTheScreenForAutoAndFixedRatios) {
    auto output = [](std::string ratio, double padding) {
        OutputConfig config;
        config.aspectRatio = std::move(ratio);
        config.paddingRatio01 = padding;
        return config;
    };
    const FrameLayout fixed = FrameLayout::make({1920, 1080}, output("16:9", 0), 1080);
    EXPECT_EQ(fixed, (FrameLayout{{1920, 1080}, Rect(0, 0, 1920, 1080), 1.0}));

    const FrameLayout automatic = FrameLayout::make({1920, 1080}, output("auto", 0.1), 1080);
    EXPECT_EQ(automatic.canvas, (Size{1780, 1080}));
    EXPECT_NEAR(automatic.screen.minX(), 90, 1e-9);
    EXPECT_NEAR(automatic.screen.minY(), 90, 1e-9);
    EXPECT_NEAR(automatic.screen.width(), 1600, 1e-9);
    EXPECT_NEAR(automatic.screen.height(), 900, 1e-9);

    const FrameLayout portrait = FrameLayout::make({1920, 1080}, output("9:16", 0), 1920);
    EXPECT_EQ(portrait.canvas, (Size{1080, 1920}));
    EXPECT_NEAR(portrait.screen.width(), 1080, 1e-9);
    EXPECT_NEAR(portrait.screen.height(), 607.5, 1e-9);
    EXPECT_NEAR(portrait.screen.minY(), (1920 - 607.5) / 2, 1e-9);
    EXPECT_NEAR(portrait.unit, 1920.0 / 1080, 1e-12);

    // The canvas width is rounded, the screen is not.
    const FrameLayout odd = FrameLayout::make({1000, 999}, output("auto", 0.05), 181);
    EXPECT_EQ(odd.canvas.width, std::round(odd.canvas.width));
    EXPECT_NE(odd.screen.minX(), std::round(odd.screen.minX()));
    // A ratio that is not positive counts as no ratio.
    EXPECT_EQ(FrameLayout::make({1600, 900}, output("-16:9", 0.1), 720),
              FrameLayout::make({1600, 900}, output("auto", 0.1), 720));
}

TEST(CutoutSpan, MirrorsAndPlacesThePersonsBand) {
    EXPECT_EQ((CutoutSpan{0.2, 0.5}.mirrored()), (CutoutSpan{0.5, 0.8}));
    const CutoutSpan span{0.25, 0.5};
    const Rect moved = span.placing(Rect(0, 0, 100, 100), 2, Rect(0, 0, 300, 10), 0.5);
    EXPECT_EQ(moved, Rect(125, 0, 100, 100));
    EXPECT_EQ((CutoutSpan{0.9, 1.0}.placing(Rect(0, 0, 100, 100), 2, Rect(0, 0, 300, 10), 0.5)),
              Rect(0, 0, 100, 100));
    const JSONTree tree = span.encode();
    EXPECT_EQ(CutoutSpan::decode(JSONDecoder(tree)), span);
    EXPECT_THROW(CutoutSpan::decode(JSONDecoder(JSONTree::parse(R"({"minX01": 0.1})"))), DecodingError);
}

TEST(ShadowGeometry, ResolvesOffsetBlurAlphaAndSpread) {
    const ShadowModel model{1, 0.5, 1, 0, 3};
    EXPECT_FALSE(ShadowGeometry::resolve({0, 25, 45, 20, true}, model, 1));
    const auto up = ShadowGeometry::resolve({0.3, 10, 90, 20, true}, model, 2);
    ASSERT_TRUE(up);
    EXPECT_NEAR(up->offset.x, 0, 1e-12);
    EXPECT_NEAR(up->offset.y, -20, 1e-12);
    EXPECT_EQ(up->spread, 6);
    EXPECT_EQ(ShadowGeometry::resolve({0.3, 10, 90, 0.2, false}, model, 1)->sigma, 0.5);
    EXPECT_EQ(ShadowGeometry::resolve({0.3, 10, 90, 20, false}, model, 1)->offset, (Point{0, 0}));
    EXPECT_EQ(ShadowGeometry::resolve({3, 10, 90, 20, true}, model, 1)->alpha, 1);
}

TEST(DirectionalShadow, DerivesItsGeometryFromTheSettings) {
    const Rect stage(0, 0, 1920, 1080);
    EXPECT_FALSE(DirectionalShadow::make({0, 25, 45, 20, true}, Rect(0, 0, 100, 100), 10, stage, 1, 1));
    EXPECT_FALSE(DirectionalShadow::make({0.3, 25, 45, 20, false}, Rect(0, 0, 100, 100), 10, stage, 1, 1));
    EXPECT_FALSE(DirectionalShadow::make({0.3, 25, 45, 20, true}, Rect(0, 0, 100, 100), 10, stage, 0, 1));

    EXPECT_EQ(DirectionalShadow::make({0.3, 5, 45, 0, true}, Rect(0, 0, 100, 100), 0, stage, 1, 1)->falloff, 40);
    EXPECT_EQ(DirectionalShadow::make({0.3, 10, 45, 0, true}, Rect(0, 0, 100, 100), 0, stage, 1, 1)->falloff, 60);
    EXPECT_EQ(DirectionalShadow::make({0.3, 10, 45, 0, true}, Rect(0, 0, 100, 100), 0, stage, 1, 1)->lightRadius, 4);
    EXPECT_EQ(DirectionalShadow::make({0.3, 10, 45, 1, true}, Rect(0, 0, 100, 100), 0, stage, 1, 2)->lightRadius, 40);
    EXPECT_EQ(DirectionalShadow::make({1.5, 10, 45, 1, true}, Rect(0, 0, 100, 100), 0, stage, 1, 1)->alpha, 1);
    EXPECT_EQ(DirectionalShadow::make({0.3, 10, 45, 1, true}, Rect(0, 0, 400, 200), 300, stage, 1, 1)->cornerRadius,
              100);

    const auto shadow = DirectionalShadow::make({0.5, 5, 45, 4, true}, Rect(500, 400, 100, 100), 8, stage, 1, 1);
    ASSERT_TRUE(shadow);
    EXPECT_EQ(shadow->extent(), Rect(444, 344, 212, 212));
}

TEST(FrameCompositor, FitsDevicePicturesAndPlacesTakeWindows) {
    DeviceFrames::Frame tall;
    tall.size = {1000, 2000};
    EXPECT_EQ(FrameCompositor::deviceRect(Rect(0, 0, 1600, 1000), &tall), Rect(550, 0, 500, 1000));
    DeviceFrames::Frame wide;
    wide.size = {1600.5, 1000};
    EXPECT_EQ(FrameCompositor::deviceRect(Rect(0, 0, 1600, 1000), &wide), Rect(0, 0, 1600, 1000));
    EXPECT_EQ(FrameCompositor::deviceRect(Rect(3, 4, 5, 6), nullptr), Rect(3, 4, 5, 6));

    const std::vector<TakeWindows::Shape> shapes = {{Rect(0.25, 0.5, 0.5, 0.25), 0.01}};
    const auto rects =
        FrameCompositor::takeWindowRects(shapes, Rect01{0, 0, 1, 1}, 1000, Rect(100, 50, 500, 250), 1000);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0].rect, Rect(225, 175, 250, 62.5));
    EXPECT_EQ(rects[0].radius, 5);
    EXPECT_EQ(rects[0].trim, 0.5);
    EXPECT_TRUE(FrameCompositor::takeWindowRects(shapes, Rect01{0, 0, 1, 1}, 0, Rect(0, 0, 5, 5), 10).empty());
}

TEST(WindowCorners, RecognisesRoundedCornersOnly) {
    EXPECT_TRUE(WindowCorners::isCornerShape({5, 3, 2, 1}, 25));
    EXPECT_TRUE(WindowCorners::isCornerShape({5, 4, 5, 3}, 25));  // one pixel of jitter
    EXPECT_FALSE(WindowCorners::isCornerShape({5, 7, 3}, 25));    // grows inward by more than a pixel
    EXPECT_FALSE(WindowCorners::isCornerShape({2, 1}, 25));       // first run too small
    EXPECT_FALSE(WindowCorners::isCornerShape({25, 25}, 25));     // rows wholly dark
    EXPECT_FALSE(WindowCorners::isCornerShape({4}, 25));

    auto window = [](int size, double radius, bool rounded) {
        QImage image(size, size, QImage::Format_RGBA8888_Premultiplied);
        image.fill(Qt::black);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(230, 230, 230));
        if (rounded) {
            painter.drawPath(RoundedRectImage::continuousPath(Rect(0, 0, size, size), radius));
        } else {
            painter.drawRect(QRectF(4, 4, size - 8, size - 8));
        }
        return image;
    };
    EXPECT_FALSE(WindowCorners::radius(QImage(30, 30, QImage::Format_RGB32)));
    QImage opaque(100, 100, QImage::Format_RGB32);
    opaque.fill(Qt::white);
    EXPECT_FALSE(WindowCorners::radius(opaque));
    EXPECT_FALSE(WindowCorners::radius(window(120, 0, false)));
    const auto measured = WindowCorners::radius(window(160, 12, true));
    ASSERT_TRUE(measured);
    EXPECT_NEAR(*measured, 12, 1.5);

    // Three rounded corners and one hidden one still answer; the same through the GPU.
    QImage hidden = window(160, 12, true);
    QPainter(&hidden).fillRect(QRect(120, 120, 40, 40), Qt::white);
    EXPECT_TRUE(WindowCorners::radius(hidden));
    GPURenderer& gpu = testing::sharedRenderer();
    EXPECT_EQ(WindowCorners::radius(gpu.upload(hidden), gpu), WindowCorners::radius(hidden));
    QPainter(&hidden).fillRect(QRect(0, 120, 40, 40), Qt::white);
    EXPECT_FALSE(WindowCorners::radius(hidden));
}

}  // namespace
}  // namespace tavrin
