#include <QPainter>
#include <cmath>
#include <gtest/gtest.h>

#include "CompositorTestSupport.h"
#include "LayerKernelsReference.h"
#include "TavrinCore/Render/ClickEffects.h"
#include "TavrinCore/Render/ScreenLayer.h"

namespace tavrin {
namespace {

using testing::matchesReference;
using testing::rgbaAt;

QImage block(int width, int height, QColor colour) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

// A cursor drawn from a white block of 10 × 20 artwork pixels whose visible part is its upper half.
CursorDraw whiteCursor(Point hotspot) {
    CursorDraw draw;
    draw.art.image = block(10, 20, Qt::white);
    draw.art.pixelSize = {10, 20};
    draw.art.hotspot01 = {0, 0};
    draw.art.visibleRect01 = Rect(0, 0, 1, 0.5);
    draw.sizePoints = 10;
    draw.cropPointSize = {100, 50};
    draw.frame.hotspot = hotspot;
    return draw;
}

class ScreenLayers : public ::testing::Test {
protected:
    ScreenLayers() {
        testing::addCompositorKernels(reference);
        testing::addLayerKernels(reference);
    }

    // A layer over a 160 × 90 recording of the test picture, for a 320 × 180 canvas.
    ScreenLayer::Inputs inputs() const {
        ScreenLayer::Inputs in;
        in.screen = gpu.upload(testing::testPicture(160, 90).convertToFormat(QImage::Format_RGB32));
        in.sourceWidth = 160;
        in.baseRadius = 12;
        in.canvasHeight = 180;
        in.videoSize = {160, 90};
        in.crop = Rect01::full();
        return in;
    }

    GPURenderer& gpu = testing::sharedRenderer();
    testing::ReferenceRenderer reference{gpu};
    ScreenLayer layer{testing::sharedRendererPointer()};
    FrameState state{0, {}, std::nullopt, false};
    const Rect canvas{0, 0, 320, 180};
};

TEST_F(ScreenLayers, CursorPlacesItsHotspotAndSizeByTheScreenRect) {
    // g = 100 / 50 = 2 canvas pixels a point; the visible half is 10 points high, so the whole artwork is 40 pixels
    // high and 20 wide; its top-left corner (the hotspot) sits at (10 + 0.25·200, 10 + 0.5·100) = (60, 60).
    CursorLayer cursor(testing::sharedRendererPointer());
    const Rect s(10, 10, 200, 100);
    CursorDraw draw = whiteCursor({0.25, 0.5});
    const GPUImage drawn = cursor.layer(draw, s, 180);
    EXPECT_EQ(drawn.extent(), Rect(60, 80, 20, 40));
    const QImage image = gpu.readImage(drawn, canvas);
    EXPECT_EQ(rgbaAt(image, 61, 61)[3], 255);
    EXPECT_EQ(rgbaAt(image, 78, 98)[3], 255);
    EXPECT_EQ(rgbaAt(image, 59, 70)[3], 0);
    EXPECT_EQ(rgbaAt(image, 70, 101)[3], 0);
    // A missing picture draws the fallback arrow, never nothing; an artwork upload is kept across frames.
    draw.frame.hotspot = {0.3, 0.5};
    cursor.layer(draw, s, 180);
    EXPECT_EQ(cursor.uploads(), 1u);
    CursorDraw missing = draw;
    missing.art.image = QImage();
    EXPECT_FALSE(cursor.layer(missing, s, 180).isEmpty());
    // A hotspot that is not a number draws nothing.
    EXPECT_TRUE(cursor.layer(whiteCursor({std::nan(""), 0.5}), s, 180).isEmpty());
}

TEST_F(ScreenLayers, CursorMotionBlurDrawsOneSampleAPixelOfTravelUpToSixteen) {
    const Rect s(0, 0, 100, 100);
    struct Case {
        std::optional<double> previousX;
        double motionBlur;
        int samples;
    };
    for (const Case c : {Case{std::nullopt, 1, 1}, Case{0.5, 0, 1}, Case{0.507, 1, 1}, Case{0.512, 1, 2},
                         Case{0.8, 1, 16}, Case{0.524, 0.5, 2}}) {
        CursorDraw draw = whiteCursor({0.5, 0.5});
        draw.frame.motionBlur = c.motionBlur;
        if (c.previousX) {
            draw.previous = draw.frame;
            draw.previous->hotspot.x = *c.previousX;
        }
        EXPECT_EQ(CursorLayer::sampleCount(draw, s), c.samples) << c.motionBlur;
    }
    // The blurred cursor, faded and fade-blurred, matches its reference.
    CursorLayer cursor(testing::sharedRendererPointer());
    CursorDraw draw = whiteCursor({0.4, 0.3});
    draw.art.image = testing::testPicture(10, 20);
    draw.frame.motionBlur = 1;
    draw.frame.fadeBlur = 0.8;
    draw.frame.opacity = 0.7;
    draw.previous = draw.frame;
    draw.previous->hotspot = {0.45, 0.32};
    EXPECT_EQ(CursorLayer::sampleCount(draw, Rect(10, 10, 200, 100)), 11);
    EXPECT_TRUE(matchesReference(reference, cursor.layer(draw, Rect(10, 10, 200, 100), 180), canvas));
}

TEST_F(ScreenLayers, FadeBlurStartsAboveHalfAndGrowsTheCursorByTwoSigmaTwice) {
    const GPUImage art = gpu.upload(block(10, 20, Qt::white));
    const CursorDraw draw = whiteCursor({0.5, 0.5});
    CursorFrame frame = draw.frame;
    frame.fadeBlur = 0.5;
    const Rect s(0, 0, 200, 100);
    const GPUImage sharp = CursorLayer::sample(art, draw.art, frame, 10, 2, s, 1080);
    EXPECT_EQ(sharp.extent(), Rect(100, 990, 20, 40));
    // r = (1080 / 1080) · 0.6 · 40 / 20 = 1.2: blurred with sigma 0.6 and grown by 2.4.
    frame.fadeBlur = 0.6;
    const GPUImage soft = CursorLayer::sample(art, draw.art, frame, 10, 2, s, 1080);
    EXPECT_NEAR(soft.extent().minX(), 97.6, 1e-9);
    EXPECT_NEAR(soft.extent().width(), 24.8, 1e-9);
}

TEST_F(ScreenLayers, RippleBouncesForASecondAndBendsOnlyItsRing) {
    EXPECT_FALSE(ClickEffects::ripple(0, 100, std::nullopt));
    EXPECT_FALSE(ClickEffects::ripple(1001, 100, std::nullopt));
    EXPECT_FALSE(ClickEffects::ripple(-5, 100, std::nullopt));
    EXPECT_NEAR(ClickEffects::ripple(100, 100, std::nullopt)->bounce, 0.598, 1e-3);
    EXPECT_NEAR(ClickEffects::ripple(500, 100, std::nullopt)->bounce, -0.223, 1e-3);
    EXPECT_NEAR(ClickEffects::ripple(1000, 100, std::nullopt)->bounce, 0.0012, 1e-4);
    EXPECT_NEAR(ClickEffects::ripple(500, 200, std::nullopt)->radius, 200 * 0.04 + 0.5 * 200 * 0.2, 1e-9);
    EXPECT_NEAR(ClickEffects::ripple(500, 200, 0.1)->pullPx, 20, 1e-9);

    const GPUImage picture = gpu.upload(testing::testPicture(96, 64));
    for (const double pull : {12.0, 0.4}) {
        const GPUImage bent = ClickEffects::applyRipple(picture, {40, 30}, 18, 0.6, pull, 96);
        EXPECT_EQ(bent.extent(), picture.extent());
        EXPECT_TRUE(matchesReference(reference, bent, Rect(0, 0, 96, 64))) << pull;
    }
    // Far from the ring nothing moves.
    const GPUImage bent = ClickEffects::applyRipple(picture, {40, 30}, 10, 0.6, 4, 96);
    const QImage a = gpu.readImage(bent, Rect(0, 0, 96, 64));
    const QImage b = gpu.readImage(picture, Rect(0, 0, 96, 64));
    EXPECT_EQ(rgbaAt(a, 90, 60), rgbaAt(b, 90, 60));
    EXPECT_GT(testing::compareImages(a, b).maximum, 10);
}

TEST_F(ScreenLayers, CircleFadesInAndOutAndGrows) {
    EXPECT_FALSE(ClickEffects::circle(0, 1000));
    EXPECT_FALSE(ClickEffects::circle(405, 1000));
    EXPECT_FALSE(ClickEffects::circle(451, 1000));
    const auto full = ClickEffects::circle(67.5, 1000);
    ASSERT_TRUE(full);
    EXPECT_NEAR(full->opacity, 1, 1e-9);
    EXPECT_NEAR(full->radius, 12.8045, 1e-3);
    const auto later = ClickEffects::circle(200, 1000);
    EXPECT_NEAR(later->opacity, 0.659, 1e-3);
    EXPECT_NEAR(later->radius, 25.2, 0.05);

    const GPUImage disc = ClickEffects::circleImage({30.5, 20}, *full, 1000);
    EXPECT_EQ(disc.extent().width(), std::ceil(2 * full->radius + 6));
    EXPECT_TRUE(matchesReference(reference, disc.composited(gpu.upload(testing::testPicture(64, 40))),
                                 Rect(0, 0, 64, 40)));
    // Full opacity at the centre: sRGB grey 0.87 at alpha 0.6 over black.
    const QImage drawn = gpu.readImage(disc, Rect(0, 0, 64, 40));
    EXPECT_NEAR(rgbaAt(drawn, 30, 20)[3], 153, 1);
    EXPECT_NEAR(rgbaAt(drawn, 30, 20)[1], 133, 2);
}

TEST_F(ScreenLayers, ClickEffectsFollowTheirTypeOnly) {
    const GPUImage picture = gpu.upload(testing::testPicture(64, 40));
    state.clicks = {{100, {0.5, 0.5}}};
    for (const char* type : {"ripple", "circle", "sparkle"}) {
        state.clickEffect = ClickEffect{type, std::nullopt};
        const bool ripples = ClickEffects::ripples(picture, state, Rect(0, 0, 64, 40), Rect01::full(), 40).node() !=
                             picture.node();
        const bool circles = ClickEffects::circles(picture, state, Rect(0, 0, 64, 40), Rect01::full(), 40).node() !=
                             picture.node();
        EXPECT_EQ(ripples, std::string(type) == "ripple") << type;
        EXPECT_EQ(circles, std::string(type) == "circle") << type;
    }
}

TEST(ClickEffects, CircleCoverageCountsCellCentres) {
    EXPECT_EQ(ClickEffects::circleCoverage(Rect(0, 0, 16, 16), {8, 8}, 100), 1);
    EXPECT_EQ(ClickEffects::circleCoverage(Rect(0, 0, 16, 16), {100, 100}, 10), 0);
    EXPECT_EQ(ClickEffects::circleCoverage(Rect(0, 0, 16, 16), {0.5, 0.5}, 0), 1.0 / 256);
}

TEST_F(ScreenLayers, TakeWindowMaskUnitesWindowsAndDropsThoseNoLargerThanTheirTrim) {
    using Window = FrameCompositor::TakeWindowRect;
    EXPECT_TRUE(ScreenLayer::takeWindowsMask({}, Rect(0, 0, 100, 100), 100).isEmpty());
    EXPECT_TRUE(ScreenLayer::takeWindowsMask({Window{Rect(10, 10, 4, 40), 0, 2}}, Rect(0, 0, 100, 100), 100).isEmpty());
    const GPUImage mask = ScreenLayer::takeWindowsMask(
        {Window{Rect(10, 10, 40, 30), 6, 1}, Window{Rect(30, 20, 40, 40), 0, 1}}, Rect(0, 0, 60, 100), 100);
    EXPECT_TRUE(matchesReference(reference, mask, Rect(0, 0, 100, 100)));
    const QImage image = gpu.readImage(mask, Rect(0, 0, 100, 100));
    EXPECT_EQ(rgbaAt(image, 11, 11)[3], 0);    // the rounded corner
    EXPECT_EQ(rgbaAt(image, 20, 20)[3], 255);  // first window
    EXPECT_EQ(rgbaAt(image, 55, 50)[3], 255);  // second window
    EXPECT_EQ(rgbaAt(image, 65, 50)[3], 0);    // past the visible rect
    EXPECT_EQ(rgbaAt(image, 30, 10)[3], 0);    // the trim
}

TEST_F(ScreenLayers, RoundedScreenWithInsetMatchesItsReference) {
    ScreenLayer::Inputs in = inputs();
    in.inset = {4, 0.5, "#ff0000"};
    in.layoutUnit = 1.5;
    layer.begin(state, in);
    const GPUImage under = GPUImage::color(LinearRGBA::fromSRGB(0.2, 0.3, 0.9)).cropped(canvas);
    // 160 × 90 into 144 × 81: smaller than the recording, so no sharpening.
    const GPUImage drawn = layer.draw(Rect(40, 30, 144, 81), std::nullopt, 1, under);
    EXPECT_TRUE(matchesReference(reference, drawn, canvas));
    EXPECT_EQ(layer.sharpenings(), 0u);
    const QImage image = gpu.readImage(drawn, canvas);
    const auto corner = rgbaAt(image, 40, 30);  // the corner is cut
    const auto behind = rgbaAt(gpu.readImage(under, canvas), 40, 30);
    for (std::size_t c = 0; c < 4; ++c) {
        EXPECT_NEAR(corner[c], behind[c], 1);
    }
    // The band (6 pixels: unit 1.5 × size 4) is half-transparent red over the screen.
    const auto band = rgbaAt(image, 100, 32);
    EXPECT_GT(band[0], 150);
    // The second frame with the same shape draws it from the kept textures, pixel for pixel the same.
    layer.draw(Rect(40, 30, 144, 81), std::nullopt, 1, under);
    EXPECT_EQ(testing::compareImages(gpu.readImage(layer.draw(Rect(40, 30, 144, 81), std::nullopt, 1, under), canvas), image)
                  .maximum,
              0);
    // A clip cuts the visible rect; the layer alone is transparent where it is cut.
    const QImage clipped = gpu.readImage(layer.draw(Rect(40, 30, 144, 81), Rect(0, 0, 100, 180), 1), canvas);
    EXPECT_EQ(rgbaAt(clipped, 120, 60)[3], 0);
    EXPECT_EQ(rgbaAt(clipped, 80, 60)[3], 255);
}

TEST_F(ScreenLayers, EnlargedScreenIsSharpenedOnceForEverySubFrameWithinTenPercent) {
    EXPECT_EQ(ScreenLayer::sharpeningAmount(1.0, 0.8), 0);
    EXPECT_EQ(ScreenLayer::sharpeningAmount(0.9, 0.8), 0);
    EXPECT_NEAR(ScreenLayer::sharpeningAmount(1.125, 0.8), 0.4, 1e-12);
    EXPECT_NEAR(ScreenLayer::sharpeningAmount(1.25, 0.8), 0.8, 1e-12);
    EXPECT_NEAR(ScreenLayer::sharpeningAmount(3, 0.8), 0.8, 1e-12);

    ScreenLayer::Inputs in = inputs();
    in.baseRadius = 0;
    layer.begin(state, in);
    const GPUImage drawn = layer.draw(Rect(20, 10, 280, 157.5), std::nullopt, 1);
    EXPECT_TRUE(matchesReference(reference, drawn, canvas));
    EXPECT_EQ(layer.sharpenings(), 1u);
    struct Case {
        double width;
        std::size_t sharpenings;
    };
    // The cache is made at 280 wide; 255 and 308 are within 10 %, 312 is not and replaces it.
    for (const Case c : {Case{255, 1}, Case{308, 1}, Case{312, 2}, Case{290, 2}, Case{250, 3}}) {
        layer.draw(Rect(0, 0, c.width, c.width * 9 / 16), std::nullopt, 1);
        EXPECT_EQ(layer.sharpenings(), c.sharpenings) << c.width;
    }
    layer.begin(state, in);
    layer.draw(Rect(0, 0, 250, 140.625), std::nullopt, 1);
    EXPECT_EQ(layer.sharpenings(), 1u);
}

TEST_F(ScreenLayers, SweepTakesOneSubFramePerPixelOfTravelAndAveragesThem) {
    struct Case {
        Rect a;
        Rect b;
        int count;
    };
    const Rect r(10, 10, 100, 50);
    for (const Case& c : {Case{r, r, 0}, Case{r, r.offsetBy(0.75, 0), 0}, Case{r, r.offsetBy(0.8, 0), 2},
                         Case{r, r.offsetBy(10.5, 0), 11}, Case{r, r.offsetBy(0, 40), 24},
                         Case{Rect(0, 0, 120, 60), Rect(2, 1, 100, 50), 21}}) {
        EXPECT_EQ(ScreenLayer::sweepCount(c.a, c.b), c.count);
    }
    EXPECT_FALSE(layer.swept(r, r.offsetBy(0.5, 0.5), [](const Rect&) { return GPUImage(); }));

    // A white box swept 4 pixels to the right: 4 sub-frames at x offsets 0, 4/3, 8/3, 4, each a quarter.
    const auto white = [](const Rect& at) {
        return GPUImage::color({1, 1, 1, 1}).cropped(ImageRect::flipped(at, 40));
    };
    const auto sum = layer.swept(Rect(4, 10, 20, 20), Rect(8, 10, 20, 20), white);
    ASSERT_TRUE(sum);
    EXPECT_TRUE(matchesReference(reference, *sum, Rect(0, 0, 40, 40)));
    const QImage image = gpu.readImage(*sum, Rect(0, 0, 40, 40));
    EXPECT_EQ(rgbaAt(image, 10, 20)[3], 255);
    EXPECT_EQ(rgbaAt(image, 4, 20)[3], 64);
    EXPECT_EQ(rgbaAt(image, 5, 20)[3], 128);
    EXPECT_EQ(rgbaAt(image, 27, 20)[3], 64);
}

TEST_F(ScreenLayers, TakeWindowsShapeTheScreenAndAnEmptyListHidesIt) {
    ScreenLayer::Inputs in = inputs();
    in.takeWindows = std::vector<TakeWindows::Shape>{{Rect(0.25, 0.25, 0.5, 0.5), 0.01}};
    layer.begin(state, in);
    const QImage image = gpu.readImage(layer.draw(Rect(0, 0, 320, 180), std::nullopt, 1), canvas);
    EXPECT_EQ(rgbaAt(image, 160, 90)[3], 255);
    EXPECT_EQ(rgbaAt(image, 40, 20)[3], 0);
    in.takeWindows = std::vector<TakeWindows::Shape>{};
    state.cursor = whiteCursor({0.5, 0.5});
    layer.begin(state, in);
    const GPUImage onlyCursor = layer.draw(Rect(0, 0, 320, 180), std::nullopt, 1);
    const QImage cursorImage = gpu.readImage(onlyCursor, canvas);
    EXPECT_EQ(rgbaAt(cursorImage, 40, 20)[3], 0);
    EXPECT_EQ(rgbaAt(cursorImage, 162, 92)[3], 255);
}

TEST_F(ScreenLayers, DeviceFrameShapesTheScreenAloneAndCoversItWithItsArt) {
    DeviceFrames::Frame device;
    device.key = "test-device";
    device.size = {100, 60};
    device.hole = Rect(10, 10, 80, 40);
    device.image = QImage(100, 60, QImage::Format_ARGB32_Premultiplied);
    device.image.fill(QColor(20, 20, 20));
    QPainter(&device.image).fillRect(10, 10, 80, 40, Qt::transparent);
    device.screenMask = QImage(100, 60, QImage::Format_Grayscale8);
    device.screenMask.fill(0);
    QPainter(&device.screenMask).fillRect(8, 8, 84, 44, Qt::white);
    state.device = device;
    state.deviceArtOpacity = 1;
    ScreenLayer::Inputs in = inputs();
    layer.begin(state, in);
    // The device stands at the top of the 180-pixel canvas: image rows 60 ... 180.
    const Rect deviceArea(0, 60, 200, 120);
    const QImage plain = gpu.readImage(layer.draw(Rect(0, 0, 200, 120), std::nullopt, 1), deviceArea);
    EXPECT_EQ(rgbaAt(plain, 2, 2), (std::array<int, 4>{20, 20, 20, 255}));
    EXPECT_EQ(rgbaAt(plain, 100, 60)[3], 255);
    // Inset, take windows and clip play no part.
    in.inset = {4, 1, "#ff0000"};
    in.takeWindows = std::vector<TakeWindows::Shape>{};
    layer.begin(state, in);
    const QImage same = gpu.readImage(layer.draw(Rect(0, 0, 200, 120), Rect(0, 0, 50, 50), 1), deviceArea);
    EXPECT_EQ(testing::compareImages(plain, same).maximum, 0);
}

TEST_F(ScreenLayers, BadInputDrawsNothingOfTheElement) {
    const GPUImage under = GPUImage::color({0, 0, 0, 1}).cropped(canvas);
    layer.begin(state, inputs());
    const double nan = std::nan("");
    EXPECT_EQ(layer.draw(Rect(nan, 0, 100, 100), std::nullopt, 1, under).node(), under.node());
    EXPECT_EQ(layer.draw(Rect(0, 0, 0, 100), std::nullopt, 1, under).node(), under.node());
    EXPECT_TRUE(layer.draw(Rect(0, 0, 100, 100), Rect(nan, nan, 5, 5), 1).extent().width() > 0);
    ScreenLayer::Inputs empty = inputs();
    empty.videoSize = {0, 0};
    layer.begin(state, empty);
    EXPECT_NO_THROW(gpu.readImage(layer.draw(Rect(0, 0, 100, 100), std::nullopt, 1, under), canvas));
    ScreenLayer fresh(testing::sharedRendererPointer());
    EXPECT_EQ(fresh.draw(Rect(0, 0, 100, 100), std::nullopt, 1, under).node(), under.node());
}

}  // namespace
}  // namespace tavrin
