#include <gtest/gtest.h>
#include <QImageReader>
#include <QPainter>
#include <cmath>
#include <functional>

#include "CompositorTestSupport.h"
#include "Support/GoldenFile.h"
#include "TavrinCore/Model/FrameLayout.h"
#include "TavrinCore/Model/ProjectConfig.h"
#include "TavrinCore/Render/KeyCaps.h"

namespace tavrin {
namespace {

using testing::rgbaAt;

// A 4:3 camera picture: a warm face-like disc on a cool backdrop.
QImage cameraPicture() {
    QImage image(160, 120, QImage::Format_RGB32);
    image.fill(QColor(40, 70, 110));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(230, 170, 140));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRectF(55, 25, 50, 60));
    painter.fillRect(QRectF(40, 85, 80, 35), QColor(60, 60, 70));
    return image;
}

// The person of cameraPicture(): head and shoulders, white.
QImage cameraMatte() {
    QImage image(160, 120, QImage::Format_Grayscale8);
    image.fill(0);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::white);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRectF(55, 25, 50, 60));
    painter.fillRect(QRectF(40, 85, 80, 35), Qt::white);
    return image;
}

// Whole frames at 320 × 180 for every layer the composition draws.
class Composition : public ::testing::Test, public testing::CompositorFixture {
protected:
    Composition() {
        config.output.aspectRatio = "16:9";
        config.styles.background.type = "gradient";
        config.styles.shadow = {0.5, 25, 45, 20, true};
        layout = FrameLayout::make({1920, 1080}, config.output, 180);
        pictures.screen = renderer->upload(testing::testPicture(192, 108).convertToFormat(QImage::Format_RGB32));
        pictures.videoSize = {192, 108};
        pictures.camera = renderer->upload(cameraPicture());
        pictures.personMatte = renderer->upload(cameraMatte());
        pictures.projectKey = "/projects/one.tavrin";
    }

    FrameState state() const { return FrameState(0, {}, std::nullopt, false); }

    StageGeometry overlay() const {
        StageGeometry g;
        g.screen = layout.screen;
        g.camera = Rect(228, 92, 72, 72);
        g.cameraRadius = 14;
        return g;
    }

    ZoomFrame loupeZoom(Point center) const {
        ZoomFrame zoom;
        const double u = layout.canvas.height / 1080;
        zoom.screen = Rect(layout.screen.minX() / u, layout.screen.minY() / u, layout.screen.width() / u,
                           layout.screen.height() / u);
        zoom.backdrop = Rect(0, 0, 1920, 1080);
        zoom.loupe.center = center;
        zoom.loupe.radius = 0.15;
        zoom.loupe.zoom = 2;
        zoom.loupe.bevelRatio = 0.2;
        zoom.loupe.chromaticAberration = 0.4;
        zoom.loupe.shadowAlpha = 0.35;
        zoom.loupe.presence = 1;
        zoom.loupe.lightSource = {0.3, 0.1};
        zoom.loupe.lightHeight = 0.5;
        return zoom;
    }

    GPUImage compose(const FrameState& s) { return compositor->compose(pictures, config, layout, s); }
    QImage drawn(const FrameState& s) { return renderer->readImage(compose(s), canvas()); }
    Rect canvas() const { return Rect(0, 0, layout.canvas.width, layout.canvas.height); }

    void expectGolden(const char* name, const FrameState& s) {
        const GPUImage image = compose(s);
        EXPECT_EQ(image.extent(), canvas()) << name;
        const QImage picture = renderer->readImage(image, canvas());
        const std::string path = std::string(TAVRIN_SOURCE_DIR) + "/Tests/TavrinCore/Render/Golden/" + name + ".png";
        if (testing::GoldenFile::updating()) {
            testing::GoldenFile::write(path, picture);
            return;
        }
        const QImage golden = QImageReader(QString::fromStdString(path)).read();
        ASSERT_FALSE(golden.isNull()) << path << " is missing; make it with TAVRIN_UPDATE_GOLDENS=1 and look at it";
        const auto difference = testing::compareImages(picture, golden);
        EXPECT_LE(difference.maximum, 3) << name << ": " << difference.describe();
    }

    ProjectConfig config = ProjectConfig::defaults();
    FrameLayout layout;
    FrameCompositor::Pictures pictures;
};

TEST_F(Composition, EveryLayerCombination) {
    struct Case {
        const char* name;
        std::function<void(FrameState&)> set;
    };
    const std::vector<Case> cases{
        {"compose-plain", [](FrameState&) {}},
        {"compose-overlay-camera", [&](FrameState& s) { s.geometry = overlay(); }},
        {"compose-split",
         [&](FrameState& s) {
             StageGeometry g;
             g.screen = Rect(-80, 0, 320, 180);
             g.screenClip = Rect(0, 0, 160, 180);
             g.camera = Rect(160, 0, 160, 180);
             g.allowsScreenRadius = false;
             s.geometry = g;
         }},
        {"compose-fullscreen-camera",
         [&](FrameState& s) {
             StageGeometry g;
             g.screen = layout.screen;
             g.camera = Rect(0, 0, 320, 180);
             g.hidesScreen = true;
             s.geometry = g;
         }},
        {"compose-cutout",
         [&](FrameState& s) {
             StageGeometry g = overlay();
             g.camera = Rect(170, 40, 150, 140);
             g.isCutout = true;
             g.cameraRadius = 0;
             s.geometry = g;
             s.mirrorCamera = true;
         }},
        {"compose-loupe",
         [&](FrameState& s) {
             s.zoom = loupeZoom({0.4, 0.45});
             s.zoomStageWidth = 1920;
             s.geometry = overlay();
         }},
        {"compose-camera-zoom-blur",
         [&](FrameState& s) {
             s.camera = {1.6, {0.3, 0.4}, 1};
             s.previousCamera = CameraSample{1.45, {0.33, 0.42}, 1};
             s.motionBlur = 1;
             s.geometry = overlay();
         }},
        {"compose-device",
         [&](FrameState& s) {
             DeviceFrames::Frame device;
             device.key = "test-device";
             device.size = {200, 120};
             device.hole = Rect(12, 12, 176, 99);
             device.body = Rect(0, 0, 200, 120);
             device.bodyRadius = 14;
             device.image = QImage(200, 120, QImage::Format_ARGB32_Premultiplied);
             device.image.fill(Qt::transparent);
             QPainter painter(&device.image);
             painter.setRenderHint(QPainter::Antialiasing);
             painter.setBrush(QColor(25, 25, 28));
             painter.setPen(Qt::NoPen);
             painter.drawRoundedRect(QRectF(0, 0, 200, 120), 14, 14);
             painter.setCompositionMode(QPainter::CompositionMode_Clear);
             painter.fillRect(QRectF(12, 12, 176, 99), Qt::transparent);
             painter.end();
             device.screenMask = QImage(200, 120, QImage::Format_Grayscale8);
             device.screenMask.fill(0);
             QPainter(&device.screenMask).fillRect(10, 10, 180, 103, Qt::white);
             device.bodyMask = QImage(200, 120, QImage::Format_Grayscale8);
             device.bodyMask.fill(255);
             s.device = device;
         }},
        {"compose-key-caps",
         [&](FrameState& s) {
             s.keys = FrameState::Keys{{"\u2318", "Shift", "C"}, 1, 1};
         }},
        {"compose-captions",
         [&](FrameState& s) {
             CaptionFrame caption;
             caption.box = Rect(560, 890, 800, 120);
             caption.boxOpacity = 1;
             caption.words = {{" Hello", Rect(620, 910, 330, 80), 1}, {" world", Rect(970, 910, 330, 80), 1}};
             caption.font = CaptionFont::sansSerif;
             caption.fontSize = 60;
             caption.color = "#ffffff";
             caption.backgroundColor = "#1040c0";
             caption.isMaterial = true;
             s.captions = caption;
             s.captionStageSize = {1920, 1080};
         }},
    };
    for (const Case& c : cases) {
        FrameState s = state();
        c.set(s);
        expectGolden(c.name, s);
    }
}

TEST_F(Composition, CameraIsLeftOutWhenNothingOfItShows) {
    FrameState without = state();
    StageGeometry noCamera = overlay();
    noCamera.camera.reset();
    without.geometry = noCamera;
    const QImage reference = drawn(without);

    FrameState with = state();
    with.geometry = overlay();
    EXPECT_GT(testing::compareImages(drawn(with), reference).maximum, 40) << "the camera shows";

    // No camera frame; an opacity at or below 0.001.
    const GPUImage camera = pictures.camera;
    pictures.camera = GPUImage();
    EXPECT_EQ(testing::compareImages(drawn(with), reference).maximum, 0);
    pictures.camera = camera;
    StageGeometry faint = overlay();
    faint.cameraOpacity = 0.001;
    with.geometry = faint;
    EXPECT_EQ(testing::compareImages(drawn(with), reference).maximum, 0);

    // A loupe that covers half the camera or more hides it; one elsewhere leaves it.
    FrameState covered = state();
    covered.geometry = overlay();
    covered.zoomStageWidth = 1920;
    covered.zoom = loupeZoom({0.86, 0.78});
    FrameState coveredWithout = covered;
    coveredWithout.geometry = noCamera;
    EXPECT_EQ(testing::compareImages(drawn(covered), drawn(coveredWithout)).maximum, 0);
    covered.zoom = loupeZoom({0.2, 0.3});
    coveredWithout.zoom = covered.zoom;
    EXPECT_GT(testing::compareImages(drawn(covered), drawn(coveredWithout)).maximum, 40);
}

TEST_F(Composition, HiddenScreenLeavesTheBackdropAlone) {
    FrameState s = state();
    StageGeometry g;
    g.screen = layout.screen;
    g.hidesScreen = true;
    s.geometry = g;
    s.zoom = loupeZoom({0.5, 0.5});
    s.zoom->screen = Rect(0, 0, 1920, 1080);
    s.zoomStageWidth = 1920;
    const QImage background = renderer->readImage(
        compositor->background(config.styles.background, layout.canvas, std::nullopt, std::nullopt, nullptr), canvas());
    // No shadow, no screen and no lens.
    EXPECT_LE(testing::compareImages(drawn(s), background).maximum, 1);
}

TEST_F(Composition, WindowCornerIsMeasuredOncePerProject) {
    FrameState s = state();
    compose(s);
    compose(s);
    EXPECT_EQ(compositor->cornerMeasurements(), 1u);
    pictures.projectKey = "/projects/two.tavrin";
    compose(s);
    EXPECT_EQ(compositor->cornerMeasurements(), 2u);
    // A frame crop, take windows, a device or a configured crop turn the measurement off.
    pictures.projectKey = "/projects/three.tavrin";
    FrameState cropped = s;
    cropped.crop01 = Rect01{0, 0, 1, 1};
    compose(cropped);
    FrameState take = s;
    take.takeWindows = std::vector<TakeWindows::Shape>{};
    compose(take);
    config.crop.rect01 = Rect01{0.003, 0, 0.997, 1};
    compose(s);
    EXPECT_EQ(compositor->cornerMeasurements(), 2u);
}

TEST_F(Composition, KeyCapsAreCentredOnTheCanvasAndNeverEnlarged) {
    const QImage plain = drawn(state());
    FrameState s = state();
    s.keys = FrameState::Keys{{"A", "B"}, 1, 1};
    const QImage keyed = drawn(s);
    drawn(s);
    EXPECT_EQ(compositor->keyCapUploads(), 1u);
    // h = 0.1 · 180 = 18: a row ceil(18 + 18 + 1.8) = 38 wide, at its own size; the area is the canvas less
    // (180 − 180 / 1.1) / 2 on every side, and the row sits at its bottom.
    const double h = 18;
    const double inset = (180 - 180 / 1.1) / 2;
    const double left = (320 - 38) / 2.0;
    const double top = inset + (180 - 2 * inset - h);
    int minX = 320, maxX = -1, minY = 180, maxY = -1;
    for (int y = 0; y < 180; ++y) {
        for (int x = 0; x < 320; ++x) {
            if (rgbaAt(keyed, x, y) != rgbaAt(plain, x, y)) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
        }
    }
    EXPECT_NEAR(minX, left, 1.5);
    EXPECT_NEAR(maxX + 1, left + 38, 1.5);
    EXPECT_NEAR(minY, top, 1.5);
    EXPECT_NEAR(maxY + 1, top + h, 1.5);
    // Still appearing: dropped by a third of the height, and faded.
    s.keys->appear = 0;
    s.keys->opacity = 0.5;
    const QImage appearing = drawn(s);
    int lowest = -1;
    for (int y = 0; y < 180; ++y) {
        if (rgbaAt(appearing, 150, y) != rgbaAt(plain, 150, y)) {
            lowest = y;
        }
    }
    EXPECT_NEAR(lowest + 1, std::min(180.0, top + h + 0.33 * h), 1.5);
}

TEST_F(Composition, LoupeAtTheCanvasEdgeIsDrawnInPart) {
    FrameState s = state();
    s.zoom = loupeZoom({0, 0});
    s.zoomStageWidth = 1920;
    FrameState none = s;
    none.zoom->loupe.presence = 0;
    const GPUImage image = compose(s);
    EXPECT_EQ(image.extent(), canvas());
    const QImage edge = renderer->readImage(image, canvas());
    const QImage plain = drawn(none);
    // The lens centre sits on the screen's top-left corner; the far corner is beyond the lens and its shadow.
    EXPECT_GT(testing::compareImages(edge.copy(0, 0, 70, 60), plain.copy(0, 0, 70, 60)).maximum, 10);
    EXPECT_LE(testing::compareImages(edge.copy(300, 160, 20, 20), plain.copy(300, 160, 20, 20)).maximum, 1);
}

}  // namespace
}  // namespace tavrin
