#include <gtest/gtest.h>

#include "TavrinCore/Motion/StageLayout.h"

namespace tavrin {
namespace {

const Rect stage(0, 0, 1920, 1080);

StageLayout::Inputs inputs(double padding, std::optional<double> cameraAspect, Size source = {1920, 1080}) {
    OutputConfig output;
    output.paddingRatio01 = padding;
    StageLayout::Inputs result(source, output, 0.15, cameraAspect, 1);
    result.screenRadius = 16;
    return result;
}

void expectRect(const Rect& actual, const Rect& expected, const char* what) {
    EXPECT_NEAR(actual.minX(), expected.minX(), 1e-9) << what;
    EXPECT_NEAR(actual.minY(), expected.minY(), 1e-9) << what;
    EXPECT_NEAR(actual.width(), expected.width(), 1e-9) << what;
    EXPECT_NEAR(actual.height(), expected.height(), 1e-9) << what;
}

TEST(RectFitting, FitCoverPadAndLerp) {
    const Rect source(0, 0, 400, 200);
    EXPECT_EQ(source.fitInside(Rect(0, 0, 1000, 1000), {0.5, 0.5}, false), Rect(300, 400, 400, 200));
    EXPECT_EQ(source.fitInside(Rect(0, 0, 1000, 1000), {0, 1}, true), Rect(0, 500, 1000, 500));
    EXPECT_EQ(source.fitInside(Rect(10, 10, 200, 200), {1, 0}, false), Rect(10, 10, 200, 100));
    EXPECT_EQ(source.cover(Rect(0, 0, 100, 100), {0.5, 0.5}), Rect(-50, 0, 200, 100));
    // A negative ratio takes away exactly what the positive one adds.
    const Rect padded = source.padByRatio(0.1);
    EXPECT_EQ(padded, Rect(-20, -20, 440, 240));
    expectRect(padded.padByRatio(-0.1), source, "unpadded");
    EXPECT_EQ(source.lerp(Rect(100, 100, 0, 0), 0.25), Rect(25, 25, 300, 150));
    EXPECT_EQ(source.lerp(Rect(100, 100, 0, 0), 2), Rect(200, 200, -400, -200));
}

TEST(StageLayout, StageAspects) {
    EXPECT_EQ(StageLayout::stageRect(16.0 / 9), stage);
    DefaultLayoutConfig overlay;
    EXPECT_NEAR(StageLayout::stageAspect(inputs(0.1, 1.0), overlay), 2136.0 / 1296, 1e-12);
    auto fixed = inputs(0.1, 1.0);
    fixed.output.aspectRatio = "16:9";
    EXPECT_NEAR(StageLayout::stageAspect(fixed, overlay), 16.0 / 9, 1e-12);
    DefaultLayoutConfig split;
    split.type = "split-screen";
    // A screen 1000 high beside a 9:16 camera column 562.5 wide: (1000 × 16/9 + 562.5) / 1000.
    const double unpadded = 337.0 / 144;
    // The same with gaps of 100: three across, two down.
    const double padded = (16000.0 / 9 + 562.5 + 300) / 1200;
    EXPECT_NEAR(StageLayout::stageAspect(inputs(0.1, 1.0), split), unpadded, 1e-12);
    split.splitScreen.enablePadding = true;
    EXPECT_NEAR(StageLayout::stageAspect(inputs(0.1, 1.0), split), padded, 1e-12);
    EXPECT_NEAR(StageLayout::stageAspect(inputs(0.1, std::nullopt), split), 2136.0 / 1296, 1e-12);

    struct Case {
        double padding;
        double screenAspect;
        double aspect;
    };
    // Beside a 4:3 screen 1080 high a column (1920 − 1440) / 1080 ≈ 0.44 heights wide is left: 16:9 holds both.
    // Beside a 1.4 screen only 408 / 1080 < 0.4 is left: the screen and a 9:16 column, (1400 + 562.5) / 1000.
    // Aspect 3 gives (3000 + 562.5) / 1000, kept at 2.4.
    for (const Case& c : {Case{0, 16.0 / 9, unpadded}, Case{0, 4.0 / 3, 16.0 / 9}, Case{0.1, 16.0 / 9, padded},
                          Case{0, 1.4, (1400 + 562.5) / 1000}, Case{0, 3, 2.4}, Case{0.3, 0.1, 1}}) {
        EXPECT_NEAR(StageLayout::splitAutoAspect(c.padding, c.screenAspect), c.aspect, 1e-12)
            << c.padding << " " << c.screenAspect;
    }
}

TEST(StageLayout, WithoutACameraEveryLayoutIsScreenOnly) {
    const auto in = inputs(0.1, std::nullopt);
    const StageGeometry only = StageLayout::screenOnly(in, stage);
    EXPECT_EQ(only.screen, Rect(160, 90, 1600, 900));
    EXPECT_FALSE(only.camera);
    EXPECT_FALSE(only.screenClip);
    EXPECT_TRUE(only.allowsScreenRadius);
    for (const char* type : {"camera-overlay", "split-screen", "cutout-camera", "fullscreen-camera", "other"}) {
        EXPECT_EQ(StageLayout::geometry(in, stage, type, {}, nullptr, true), only) << type;
    }
    const StageGeometry full = StageLayout::geometry(inputs(0.1, 1.0), stage, "fullscreen-camera", {}, nullptr, false);
    EXPECT_EQ(full.camera, stage);
    EXPECT_TRUE(full.hidesScreen);
    EXPECT_EQ(full.screen, only.screen);
}

TEST(StageLayout, OverlayCamera) {
    const auto in = inputs(0.1, 1.0);
    const StageGeometry plain = StageLayout::geometry(in, stage, "camera-overlay", {}, nullptr, false);
    EXPECT_EQ(plain.camera, Rect(1590, 750, 270, 270));
    EXPECT_DOUBLE_EQ(plain.cameraRadius, 40.5);
    const StageGeometry zoomed = StageLayout::geometry(in, stage, "camera-overlay", {}, nullptr, true);
    const double inset = (1080 - 1080 / 1.0625) / 2;  // the camera area inset by the ratio 0.03125
    expectRect(*zoomed.camera, Rect(1920 - inset - 216, 1080 - inset - 216, 216, 216), "zoomed");
    EXPECT_NEAR(zoomed.cameraRadius, 32.4, 1e-9);

    // A scene's options override where it has a position; without one the camera sits at the bottom right.
    SceneLayout scene;
    scene.cameraOverlay = SceneLayout::OverlayOptions(Point01{0, 0});
    scene.cameraOverlay->overlayCameraSizeRatio01 = 0.5;
    DefaultLayoutConfig defaults;
    defaults.cameraOverlay.overlayCameraPosition01 = {0.5, 0.5};
    defaults.cameraOverlay.overlayCameraAspectRatio = 2;
    const auto merged = StageLayout::overlayOptions(defaults, &scene);
    EXPECT_EQ(merged.overlayCameraPosition01, (Point01{0, 0}));
    EXPECT_EQ(merged.overlayCameraSizeRatio01, 0.5);
    EXPECT_EQ(merged.overlayCameraAspectRatio, 2);
    EXPECT_EQ(StageLayout::geometry(in, stage, "camera-overlay", defaults, &scene, false).camera,
              Rect(60, 60, 540, 270));
    scene.cameraOverlay->overlayCameraPosition01.reset();
    EXPECT_EQ(StageLayout::overlayOptions(defaults, &scene).overlayCameraPosition01, (Point01{1, 1}));
    EXPECT_EQ(StageLayout::overlayOptions(defaults, &scene).overlayCameraSizeRatio01, 0.25);
    EXPECT_EQ(StageLayout::overlayOptions(defaults, nullptr).overlayCameraPosition01, (Point01{0.5, 0.5}));
}

TEST(StageLayout, SplitScreen) {
    const auto in = inputs(0.1, 1.0);
    DefaultLayoutConfig defaults;
    const StageGeometry horizontal = StageLayout::geometry(in, stage, "split-screen", defaults, nullptr, false);
    EXPECT_EQ(horizontal.camera, Rect(1380, 0, 540, 1080));
    EXPECT_EQ(horizontal.screenClip, Rect(0, 0, 1380, 1080));
    EXPECT_EQ(horizontal.screen, Rect(-270, 0, 1920, 1080));
    EXPECT_FALSE(horizontal.allowsScreenRadius);
    EXPECT_EQ(horizontal.cameraRadius, 0);

    // On the automatic split stage the camera column is 607.5 wide and the screen fills its slot exactly.
    const Rect wide = StageLayout::stageRect(StageLayout::splitAutoAspect(0, 16.0 / 9));
    const StageGeometry fitted = StageLayout::split(in, wide, defaults.splitScreen);
    EXPECT_NEAR(fitted.camera->width(), 607.5, 1e-9);
    expectRect(fitted.screen, *fitted.screenClip, "screen fills its slot");

    // A ratio of 1 leaves no length: the column falls back to half the height, the row to 0.4 of the width.
    SplitScreenLayout full = defaults.splitScreen;
    full.splitScreenRatio01 = 1.0;
    EXPECT_EQ(StageLayout::split(in, stage, full).camera->width(), 540);
    full.splitDirection = "vertical";
    EXPECT_EQ(StageLayout::split(in, stage, full).camera, Rect(0, 1080 - 768, 1920, 768));
    full.splitFlip = true;
    full.splitScreenRatio01 = 0.75;
    EXPECT_EQ(StageLayout::split(in, stage, full).camera, Rect(0, 0, 1920, 270));

    // With padding the camera gets the screen's radius.
    SplitScreenLayout padded = defaults.splitScreen;
    padded.enablePadding = true;
    const StageGeometry withPadding = StageLayout::split(in, stage, padded);
    EXPECT_EQ(withPadding.cameraRadius, 16);
    EXPECT_TRUE(withPadding.allowsScreenRadius);

    // Zoomed, the split becomes a large corner camera on the camera's side over the whole stage.
    const StageGeometry zoomed = StageLayout::geometry(in, stage, "split-screen", defaults, nullptr, true);
    EXPECT_EQ(zoomed.screen, stage);
    expectRect(*zoomed.camera, Rect(1556.25, 480, 303.75, 540), "corner camera");
    EXPECT_FALSE(zoomed.screenClip);
}

TEST(StageLayout, CutoutCamera) {
    auto in = inputs(0.1, 16.0 / 9);
    const StageGeometry plain = StageLayout::geometry(in, stage, "cutout-camera", {}, nullptr, false);
    expectRect(*plain.camera, Rect(1290, 776.25, 540, 303.75), "stands on the stage's edge");
    EXPECT_TRUE(plain.isCutout);
    EXPECT_EQ(plain.cameraRadius, 0);
    // The visible person, not the rectangle, is placed within the padded area.
    in.cutoutSpan = CutoutSpan{0.4, 0.6};
    expectRect(*StageLayout::geometry(in, stage, "cutout-camera", {}, nullptr, false).camera,
               Rect(1506, 776.25, 540, 303.75), "person at the right edge");
    in.cutoutSpan = CutoutSpan{0.6, 0.4};
    EXPECT_EQ(StageLayout::geometry(in, stage, "cutout-camera", {}, nullptr, false).camera, plain.camera);
    // A scene without a position puts the person at the right.
    SceneLayout scene;
    scene.cutoutCamera = SceneLayout::CutoutOptions(std::nullopt);
    DefaultLayoutConfig defaults;
    defaults.cutoutCamera.cutoutCameraPositionX01 = 0;
    EXPECT_EQ(StageLayout::cutoutOptions(defaults, &scene).cutoutCameraPositionX01, 1);
    scene.cutoutCamera->cutoutCameraPositionX01 = 0.25;
    scene.cutoutCamera->cutoutCameraZoomedScale = 0.5;
    const auto merged = StageLayout::cutoutOptions(defaults, &scene);
    EXPECT_EQ(merged.cutoutCameraPositionX01, 0.25);
    EXPECT_EQ(merged.cutoutCameraZoomedScale, 0.5);
    EXPECT_EQ(merged.cutoutCameraSizeRatio01, 0.5);
}

TEST(StageGeometry, BlendsLayoutsAndScales) {
    const auto in = inputs(0.1, 16.0 / 9);
    const StageGeometry cutout = StageLayout::geometry(in, stage, "cutout-camera", {}, nullptr, false);
    const StageGeometry only = StageLayout::screenOnly(in, stage);
    EXPECT_EQ(cutout.lerp(only, -1), cutout);
    EXPECT_EQ(cutout.lerp(only, 1), only);
    const StageGeometry quarter = cutout.lerp(only, 0.25);
    EXPECT_EQ(quarter.camera, cutout.camera);
    EXPECT_DOUBLE_EQ(quarter.cameraOpacity, 0.75);
    EXPECT_TRUE(quarter.isCutout);
    const StageGeometry half = cutout.lerp(only, 0.5);
    EXPECT_FALSE(half.isCutout);
    const StageGeometry fadingIn = only.lerp(cutout, 0.25);
    EXPECT_DOUBLE_EQ(fadingIn.cameraOpacity, 0.25);

    // A clip on one side only stands as the other side's screen.
    const StageGeometry split = StageLayout::geometry(in, stage, "split-screen", {}, nullptr, false);
    const StageGeometry toOnly = split.lerp(only, 0.5);
    EXPECT_EQ(toOnly.screenClip, split.screenClip->lerp(only.screen, 0.5));
    EXPECT_FALSE(only.lerp(only, 0.5).screenClip);

    const StageGeometry doubled = split.scaled(2);
    EXPECT_EQ(doubled.screen, Rect(-540, 0, 3840, 2160));
    EXPECT_EQ(doubled.screenClip, Rect(0, 0, 2760, 2160));
    EXPECT_EQ(doubled.cameraOpacity, split.cameraOpacity);
}

}  // namespace
}  // namespace tavrin
