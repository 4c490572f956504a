#include <gtest/gtest.h>
#include <QImageReader>
#include <QPainter>

#include "CompositorTestSupport.h"
#include "Support/GoldenFile.h"
#include "TavrinCore/Assets/AssetLibrary.h"
#include "TavrinCore/Assets/DeviceFrames.h"
#include "TavrinCore/Model/FrameLayout.h"
#include "TavrinCore/Model/OutputConfig.h"
#include "TavrinCore/Platform/BundledResources.h"
#include "TavrinCore/Render/BackgroundPicture.h"
#include "TavrinCore/Render/MaskRenderer.h"
#include "TavrinCore/Render/ScreenLayer.h"

namespace tavrin {
namespace {

// Whole frames with the screen layer at 320 × 180: background, shadow, the screen with its masks, covers, inset,
// click effects and cursor, held against pictures a person has looked at. TAVRIN_UPDATE_GOLDENS=1 writes them
// anew and fails the run.
class ScreenGoldens : public ::testing::Test, public testing::CompositorFixture {
protected:
    ScreenGoldens() {
        OutputConfig output;
        output.aspectRatio = "16:9";
        layout = FrameLayout::make({1920, 1080}, output, 180);
        styles.background.type = "gradient";
        styles.shadow = {0.5, 25, 45, 20, true};
        cursor.art.image = QImage(12, 18, QImage::Format_ARGB32_Premultiplied);
        cursor.art.image.fill(Qt::transparent);
        QPainter painter(&cursor.art.image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(Qt::black);
        painter.setPen(QPen(Qt::white, 1.5));
        painter.drawPolygon(QPolygonF({QPointF(1, 1), QPointF(11, 11), QPointF(6, 11), QPointF(1, 17)}));
        cursor.art.pixelSize = {12, 18};
        cursor.art.hotspot01 = {1.0 / 12, 1.0 / 18};
        cursor.art.visibleRect01 = Rect(0, 0, 1, 1);
        cursor.sizePoints = 36;
        cursor.cropPointSize = {1920, 1080};
    }

    void expectGolden(const char* name, const FrameState& state, ScreenLayer::Inputs in) {
        const Size canvas = layout.canvas;
        const Rect canvasRect(0, 0, canvas.width, canvas.height);
        const GPUImage backdrop =
            compositor->background(styles.background, canvas, std::nullopt, std::nullopt, nullptr);
        FrameCompositor::ShadowInputs shadow = testing::shadowInputs(backdrop);
        shadow.screenRadius = in.baseRadius;
        const GPUImage shadowed = compositor->shadowedBackdrop(shadow, styles.shadow, state);
        ScreenLayer layer(renderer);
        layer.begin(state, std::move(in));
        const QImage drawn = renderer->readImage(layer.draw(layout.screen, std::nullopt, 1, shadowed), canvasRect);
        const std::string path = std::string(TAVRIN_SOURCE_DIR) + "/Tests/TavrinCore/Render/Golden/" + name + ".png";
        if (testing::GoldenFile::updating()) {
            testing::GoldenFile::write(path, drawn);
            return;
        }
        const QImage golden = QImageReader(QString::fromStdString(path)).read();
        ASSERT_FALSE(golden.isNull()) << path << " is missing; make it with TAVRIN_UPDATE_GOLDENS=1 and look at it";
        const auto difference = testing::compareImages(drawn, golden);
        EXPECT_LE(difference.maximum, 3) << name << ": " << difference.describe();
    }

    ScreenLayer::Inputs inputs(const GPUImage& screen) const {
        ScreenLayer::Inputs in;
        in.screen = screen;
        in.sourceWidth = 192;
        in.baseRadius = 16 * layout.unit * FrameCompositor::radiusScale;
        in.canvasHeight = layout.canvas.height;
        in.videoSize = {192, 108};
        in.crop = Rect01::full();
        in.layoutUnit = layout.unit;
        in.stageUnit = layout.canvas.height / 1080;
        return in;
    }

    FrameLayout layout = FrameLayout::make({1920, 1080}, OutputConfig(), 180);
    StylesConfig styles;
    CursorDraw cursor;
    const GPUImage screen = renderer->upload(testing::testPicture(192, 108).convertToFormat(QImage::Format_RGB32));
};

TEST_F(ScreenGoldens, RoundedScreenWithInsetCircleAndCursor) {
    FrameState state(0, {}, std::nullopt, false);
    cursor.frame.hotspot = {0.55, 0.45};
    state.cursor = cursor;
    state.clickEffect = ClickEffect{"circle", std::nullopt};
    state.clicks = {{120, {0.55, 0.45}}};
    ScreenLayer::Inputs in = inputs(screen);
    in.inset = {3, 0.35, "#ffffff"};
    expectGolden("screen-inset-circle-cursor", state, in);
}

TEST_F(ScreenGoldens, TakeWindowsWithRippleAndBlurredCursor) {
    FrameState state(0, {}, std::nullopt, false);
    cursor.frame.hotspot = {0.5, 0.5};
    cursor.frame.motionBlur = 1;
    cursor.previous = cursor.frame;
    cursor.previous->hotspot = {0.4, 0.6};
    state.cursor = cursor;
    state.clickEffect = ClickEffect{"ripple", std::nullopt};
    state.clicks = {{150, {0.5, 0.5}}};
    state.takeWindows =
        std::vector<TakeWindows::Shape>{{Rect(0.05, 0.1, 0.5, 0.6), 0.01}, {Rect(0.45, 0.3, 0.5, 0.6), 0.01}};
    ScreenLayer::Inputs in = inputs(screen);
    in.takeWindows = state.takeWindows;
    expectGolden("screen-take-windows-ripple", state, in);
}

TEST_F(ScreenGoldens, HighlightAndCoversOnTheScreen) {
    FrameState state(0, {}, std::nullopt, false);
    MaskFrame highlight;
    highlight.bounds01 = Rect(0.1, 0.15, 0.4, 0.35);
    highlight.cornerRadius01 = 0.02;
    highlight.highlightOpacity = 0.6;
    highlight.opacity = 1;
    MaskFrame cover = highlight;
    cover.bounds01 = Rect(0.55, 0.55, 0.3, 0.3);
    cover.covers = true;
    GPUImage masked = MaskRenderer::applyCovers(
        {{Rect(10, 70, 40, 20), SensitiveKind::email, "e"}, {Rect(120, 10, 40, 40), SensitiveKind::face, "f"}}, screen,
        *renderer);
    masked = MaskRenderer::apply({highlight, cover}, masked, {192, 108});
    expectGolden("screen-masks-covers", state, inputs(masked));
}

// Built-in device art on the default wallpaper at 640 × 360, large enough to judge corners, bands and buttons.
TEST_F(ScreenGoldens, DeviceFramesOnTheDefaultWallpaper) {
    OutputConfig output;
    output.aspectRatio = "16:9";
    const FrameLayout wide = FrameLayout::make({1920, 1080}, output, 360);
    const Size canvas = wide.canvas;
    const auto wallpapers = BundledResources::directory("Wallpapers");
    ASSERT_TRUE(wallpapers);
    AssetLibrary library(*wallpapers, DesktopPictures{}, folder / "built-in-cache");
    StylesConfig defaults;
    ASSERT_EQ(defaults.background.systemName, "macOS/san-francisco-dark.jpg");
    const auto picture = BackgroundPicture::resolve(defaults.background, std::nullopt, library);
    ASSERT_TRUE(picture) << "the default wallpaper is built in";
    const GPUImage backdrop = compositor->background(defaults.background, canvas, picture, std::nullopt, nullptr);

    struct Case {
        const char* golden;
        const char* device;
        double height;  // of the device art on the canvas
    } cases[] = {{"device-phone-sand", "Phone Sand", 330}, {"device-laptop-silver", "Laptop Silver", 300}};
    for (const auto& c : cases) {
        const auto device = DeviceFrames::shared().frame(c.device);
        ASSERT_TRUE(device) << c.device;
        const double width = c.height * device->size.width / device->size.height;
        const Rect placement((canvas.width - width) / 2, (canvas.height - c.height) / 2, width, c.height);
        FrameState state(0, {}, std::nullopt, false);
        state.device = device;
        FrameCompositor::ShadowInputs shadow = testing::shadowInputs(backdrop);
        shadow.canvas = canvas;
        shadow.deviceRect = placement;
        shadow.clipRect = placement;
        shadow.stage = Rect(0, 0, canvas.width, canvas.height);
        shadow.u = canvas.height / 1080;
        shadow.layoutUnit = wide.unit;
        shadow.restRect = placement;
        shadow.screenContent = placement;
        const GPUImage shadowed = compositor->shadowedBackdrop(shadow, styles.shadow, state);
        ScreenLayer::Inputs in = inputs(screen);
        in.canvasHeight = canvas.height;
        in.layoutUnit = wide.unit;
        in.stageUnit = canvas.height / 1080;
        ScreenLayer layer(renderer);
        layer.begin(state, std::move(in));
        const QImage drawn = renderer->readImage(layer.draw(placement, std::nullopt, 1, shadowed),
                                                 Rect(0, 0, canvas.width, canvas.height));
        const std::string path =
            std::string(TAVRIN_SOURCE_DIR) + "/Tests/TavrinCore/Render/Golden/" + c.golden + ".png";
        if (testing::GoldenFile::updating()) {
            testing::GoldenFile::write(path, drawn);
            continue;
        }
        const QImage golden = QImageReader(QString::fromStdString(path)).read();
        ASSERT_FALSE(golden.isNull()) << path << " is missing; make it with TAVRIN_UPDATE_GOLDENS=1 and look at it";
        const auto difference = testing::compareImages(drawn, golden);
        EXPECT_LE(difference.maximum, 3) << c.golden << ": " << difference.describe();
    }
}

}  // namespace
}  // namespace tavrin
