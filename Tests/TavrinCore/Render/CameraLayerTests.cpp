#include <gtest/gtest.h>
#include <QPainter>
#include <cmath>

#include "GPUTestSupport.h"
#include "TavrinCore/Render/CameraLayer.h"

namespace tavrin {
namespace {

using testing::rgbaAt;

// 1280 × 720, red rising by column (255 at the last), blue at half: a column is read back from its red.
QImage columns() {
    QImage image(1280, 720, QImage::Format_RGB32);
    for (int x = 0; x < 1280; ++x) {
        const int red = int(std::lround(x * 255.0 / 1279));
        for (int y = 0; y < 720; ++y) {
            image.setPixel(x, y, qRgb(red, 0, 128));
        }
    }
    return image;
}

class CameraLayers : public ::testing::Test {
protected:
    CameraLayer::Inputs inputs(const Rect& rect) {
        CameraLayer::Inputs in;
        in.rect = rect;
        in.geometry = &geometry;
        in.state = &state;
        in.shadow = {0.5, 25, 45, 20, false};
        in.u = 1;
        in.canvas = canvas;
        in.stage = canvas;
        in.stageUnit = 1;
        return in;
    }

    double alphaAt(const GPUImage& image, int x, int imageY) {
        return rgbaAt(gpu.readImage(image, canvas), x, int(canvas.height()) - 1 - imageY)[3] / 255.0;
    }

    GPURenderer& gpu = testing::sharedRenderer();
    CameraLayer layer{testing::sharedRendererPointer()};
    StageGeometry geometry;
    FrameState state{0, {}, std::nullopt, false};
    const Rect canvas{0, 0, 480, 480};
    const GPUImage picture = gpu.upload(columns());
};

TEST_F(CameraLayers, FillsTheRectCuttingEqualEndsOrFramingTheFace) {
    // A 1280 × 720 picture in a 400 × 400 bubble: scale 400/720 (1.12 times that with a face), left edge of the
    // scaled picture at the chosen origin, clamped so that the bubble stays covered.
    const Rect rect(0, 0, 400, 400);
    struct Case {
        std::optional<Point> focus;
        bool mirror;
        double scale;
        double originX;
    };
    const double s = 400.0 / 720;
    const double sf = 1.12 * s;
    const std::vector<Case> cases{
        {std::nullopt, false, s, 200 - 640 * s},
        {std::nullopt, true, s, 200 - 640 * s},
        {Point{0.5, 0.5}, false, sf, 200 - 640 * sf},
        {Point{0.95, 0.5}, false, sf, 400 - 1280 * sf},  // right edges meet
        {Point{0.05, 0.5}, false, sf, 0},                // left edges meet
    };
    for (const Case& c : cases) {
        state.mirrorCamera = c.mirror;
        const GPUImage fitted = CameraLayer::fitted(CameraLayer::normalised(picture, c.mirror), rect, c.focus);
        EXPECT_EQ(fitted.extent(), rect);
        const QImage image = gpu.readImage(fitted, rect);
        for (const int x : {0, 100, 200, 399}) {
            double column = (x + 0.5 - c.originX) / c.scale;
            if (c.mirror) {
                column = 1280 - column;
            }
            const double red = std::clamp((column - 0.5) * 255 / 1279, 0.0, 255.0);
            EXPECT_NEAR(rgbaAt(image, x, 200)[0], red, 3) << "x " << x << " mirror " << c.mirror;
        }
    }
    // The ends cut off without a face are equal: 280 columns on either side.
    EXPECT_NEAR((0 - (200 - 640 * s)) / s, 280, 0.5);
}

TEST_F(CameraLayers, ShadowKinds) {
    const Rect rect(200, 100, 100, 100);
    geometry.cameraRadius = 10;
    struct Case {
        const char* name;
        bool directional;
        bool legacy;
        bool cutout;
        Rect rect;
        bool softShadow;
        bool directionalShadow;
    };
    const std::vector<Case> cases{
        {"soft", false, false, false, rect, true, false},
        {"directional", true, false, false, rect, false, true},
        {"legacy ignores directional", true, true, false, rect, true, false},
        {"canvas-wide camera", false, false, false, Rect(0, 100, 480, 100), false, false},
        {"canvas-wide directional", true, false, false, Rect(0, 100, 480, 100), false, false},
        {"cut-out never soft", false, false, true, rect, false, false},
        {"cut-out directional", true, false, true, rect, false, true},
    };
    for (const Case& c : cases) {
        state.legacyStyle = c.legacy;
        geometry.isCutout = c.cutout;
        CameraLayer::Inputs in = inputs(c.rect);
        in.shadow.isDirectional = c.directional;
        const CameraLayer::Result result = layer.draw(picture, in);
        EXPECT_EQ(result.shadow.has_value(), c.directionalShadow) << c.name;
        // Under the camera's bottom edge (image y below rect.minY), only a soft shadow leaves alpha.
        const double below = alphaAt(result.layer, int(c.rect.midX()), int(c.rect.minY()) - 3);
        if (c.softShadow) {
            EXPECT_GT(below, 0.05) << c.name;
            EXPECT_LT(below, 0.5 * 1.6 * 0.6) << c.name;
        } else {
            EXPECT_EQ(below, 0) << c.name;
        }
        EXPECT_EQ(alphaAt(result.layer, int(c.rect.midX()), int(c.rect.midY())), 1) << c.name;
    }
}

TEST_F(CameraLayers, OpacityHalvesLayerAndDirectionalShadow) {
    const Rect rect(200, 100, 100, 100);
    geometry.cameraRadius = 10;
    CameraLayer::Inputs in = inputs(rect);
    in.shadow.isDirectional = true;
    const CameraLayer::Result full = layer.draw(picture, in);
    geometry.cameraOpacity = 0.5;
    const CameraLayer::Result half = layer.draw(picture, in);
    ASSERT_TRUE(full.shadow && half.shadow);
    EXPECT_NEAR(alphaAt(half.layer, 250, 150), 0.5, 1.0 / 255);
    // The densest shadow pixel beside the camera, halved.
    const QImage a = gpu.readImage(*full.shadow, canvas);
    const QImage b = gpu.readImage(*half.shadow, canvas);
    int strongest = 0, at = 0;
    for (int x = 0; x < 480; ++x) {
        if (rgbaAt(a, x, 480 - 1 - 95)[3] > strongest) {
            strongest = rgbaAt(a, x, 480 - 1 - 95)[3];
            at = x;
        }
    }
    ASSERT_GT(strongest, 10);
    EXPECT_NEAR(rgbaAt(b, at, 480 - 1 - 95)[3], strongest / 2.0, 1.5);
}

TEST_F(CameraLayers, CornersClampToACircleAndTheMatteCutsThePersonOut) {
    const Rect rect(200, 100, 100, 100);
    geometry.cameraRadius = 80;  // more than half the side: a circle
    CameraLayer::Inputs in = inputs(rect);
    in.shadow.intensity = 0;
    const CameraLayer::Result round = layer.draw(picture, in);
    EXPECT_EQ(alphaAt(round.layer, 203, 103), 0);
    EXPECT_EQ(alphaAt(round.layer, 250, 101), 1);
    EXPECT_EQ(alphaAt(round.layer, 250, 150), 1);

    // Left half of the camera picture is the person.
    QImage matte(640, 360, QImage::Format_Grayscale8);
    matte.fill(0);
    QPainter(&matte).fillRect(0, 0, 320, 360, Qt::white);
    geometry.isCutout = true;
    in.matte = gpu.upload(matte);
    const GPUImage cut = layer.draw(picture, in).layer;
    EXPECT_EQ(alphaAt(cut, 210, 150), 1);
    EXPECT_EQ(alphaAt(cut, 290, 150), 0);
    // Mirrored, the person moves to the other side with the picture.
    state.mirrorCamera = true;
    const GPUImage mirrored = layer.draw(picture, in).layer;
    EXPECT_EQ(alphaAt(mirrored, 210, 150), 0);
    EXPECT_EQ(alphaAt(mirrored, 290, 150), 1);
    // Without a matte the whole picture stands in the cut-out's place, square-cornered.
    in.matte = GPUImage();
    const GPUImage whole = layer.draw(picture, in).layer;
    EXPECT_EQ(alphaAt(whole, 201, 101), 1);
    // A picture without area draws nothing.
    EXPECT_TRUE(layer.draw(GPUImage(), in).layer.isEmpty());
}

TEST_F(CameraLayers, KeepsItsCornerMaskAndShadowOnceSettled) {
    const Rect rect(200, 100, 100, 100);
    geometry.cameraRadius = 10;
    CameraLayer::Inputs in = inputs(rect);
    const QImage first = gpu.readImage(layer.draw(picture, in).layer, canvas);
    for (int i = 0; i < 3; ++i) {
        const QImage again = gpu.readImage(layer.draw(picture, in).layer, canvas);
        EXPECT_LE(testing::compareImages(again, first).maximum, 1);
    }
    // The corner mask and the soft shadow, each rendered once.
    EXPECT_EQ(layer.builds(), 2u);
}

}  // namespace
}  // namespace tavrin
