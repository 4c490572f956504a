#include <gtest/gtest.h>

#include "TavrinCore/Model/LayoutEditing.h"

namespace tavrin {
namespace {

using Layouts = std::vector<SceneLayout>;

SceneLayout layout(double startMs, double endMs, std::string type = "camera-overlay") {
    return LayoutEditing::newLayout(std::move(type), startMs, endMs);
}

std::optional<ClosedRange> addedRange(const Layouts& layouts, double atSourceMs, double durationMs,
                                      const SourceSpans* spans = nullptr) {
    const auto edit = LayoutEditing::add(layouts, "split-screen", atSourceMs, durationMs, std::nullopt, spans);
    if (!edit) {
        return std::nullopt;
    }
    for (const auto& added : edit->layouts) {
        if (added.id == edit->newID) {
            return ClosedRange{added.sourceStartMs, added.sourceEndMs};
        }
    }
    return std::nullopt;
}

TEST(LayoutEditing, NewLayoutsFollowTheDefaults) {
    const SceneLayout fresh = layout(0, 1000);
    EXPECT_EQ(fresh.id.size(), 10u);
    EXPECT_FALSE(fresh.isDisabled);
    EXPECT_EQ(fresh.cameraOverlay, SceneLayout::OverlayOptions(Point01{1, 1}));
    EXPECT_EQ(fresh.splitScreen, SceneLayout::SplitOptions{});
    EXPECT_EQ(fresh.cutoutCamera, SceneLayout::CutoutOptions(1.0));
    EXPECT_TRUE(fresh.fullscreenCamera && fresh.screenOnly);
    EXPECT_EQ(fresh.version, 2);
    EXPECT_EQ(LayoutEditing::newLayout("x", 0, 1, Point01{0, 0.5}).cameraOverlay->overlayCameraPosition01,
              (Point01{0, 0.5}));
}

TEST(LayoutEditing, AddsAndInsertsIntoFreeRoom) {
    EXPECT_EQ(addedRange({}, 1000, 10'000), (ClosedRange{1000, 4000}));
    EXPECT_EQ(addedRange({}, 8000, 10'000), (ClosedRange{8000, 10'000}));
    EXPECT_EQ(addedRange({}, 9600, 10'000), std::nullopt);
    const Layouts one = {layout(2000, 5000)};
    EXPECT_EQ(addedRange(one, 5000, 10'000), (ClosedRange{5000, 8000}));
    EXPECT_EQ(addedRange(one, 3000, 10'000), std::nullopt);
    EXPECT_EQ(addedRange(one, 1700, 10'000), std::nullopt);
    const SourceSpans spans(10'000, {ClipSource("c", ClipSource::Kind::video, "clips/c.mp4", "c", 60'000, 2'000,
                                                ClipFit::fit)});
    EXPECT_EQ(addedRange({}, 60'800, 100'000, &spans), (ClosedRange{60'800, 62'000}));
    EXPECT_EQ(addedRange({}, 61'600, 100'000, &spans), std::nullopt);

    // Insertion fills a short gap, pulls a layout back to keep its length, and sorts the list.
    const Layouts gaps = {layout(6000, 9000), layout(0, 1000)};
    const auto filled = LayoutEditing::insert(layout(1500, 6500), {layout(0, 1000), layout(3000, 4000)}, 10'000, nullptr);
    ASSERT_TRUE(filled);
    EXPECT_EQ(filled->layouts[1].sourceStartMs, 1000);
    EXPECT_EQ(filled->layouts[1].sourceEndMs, 3000);
    const SceneLayout copied = layout(5000, 8000, "cutout-camera");
    const auto pulled = LayoutEditing::insert(copied, gaps, 10'000, nullptr);
    ASSERT_TRUE(pulled);
    ASSERT_EQ(pulled->layouts.size(), 3u);
    EXPECT_EQ(pulled->layouts[1].id, pulled->newID);
    EXPECT_NE(pulled->newID, copied.id);
    EXPECT_EQ(pulled->layouts[1].sourceStartMs, 3000);
    EXPECT_EQ(pulled->layouts[1].sourceEndMs, 6000);
    EXPECT_EQ(pulled->layouts[1].type, "cutout-camera");
    EXPECT_EQ(pulled->layouts[2].sourceStartMs, 6000);
}

TEST(LayoutEditing, ResolvesOptionsAgainstTheDefaults) {
    DefaultLayoutConfig defaults;
    defaults.cameraOverlay.overlayCameraPosition01 = {0, 0};
    defaults.cameraOverlay.overlayCameraAspectRatio = 1.5;
    defaults.cutoutCamera.cutoutCameraSizeRatio01 = 0.6;

    SceneLayout fresh = layout(0, 1000);
    CameraOverlayLayout overlay = LayoutEditing::overlayOptions(fresh, defaults);
    EXPECT_EQ(overlay.overlayCameraPosition01, (Point01{1, 1}));  // never the defaults' position
    EXPECT_EQ(overlay.overlayCameraAspectRatio, 1.5);
    EXPECT_FALSE(LayoutEditing::isEqualToDefault(fresh, defaults));
    defaults.cameraOverlay.overlayCameraPosition01 = {1, 1};
    EXPECT_TRUE(LayoutEditing::isEqualToDefault(fresh, defaults));

    fresh.cameraOverlay->overlayCameraSizeRatio01 = 0.4;
    fresh.cameraOverlay->overlayCameraAspectRatio = 3;  // a layout's own aspect ratio is not used
    overlay = LayoutEditing::overlayOptions(fresh, defaults);
    EXPECT_EQ(overlay.overlayCameraSizeRatio01, 0.4);
    EXPECT_EQ(overlay.overlayCameraAspectRatio, 1.5);
    EXPECT_FALSE(LayoutEditing::isEqualToDefault(fresh, defaults));
    fresh.cameraOverlay.reset();
    EXPECT_EQ(LayoutEditing::overlayOptions(fresh, defaults).overlayCameraSizeRatio01, 0.25);

    SceneLayout cutout = layout(0, 1000, "cutout-camera");
    EXPECT_FALSE(LayoutEditing::isEqualToDefault(cutout, defaults));  // the default type is an overlay
    defaults.type = "cutout-camera";
    EXPECT_TRUE(LayoutEditing::isEqualToDefault(cutout, defaults));
    cutout.cutoutCamera->cutoutCameraPositionX01 = 0.5;
    const CutoutCameraLayout resolved = LayoutEditing::cutoutOptions(cutout, defaults);
    EXPECT_EQ(resolved.cutoutCameraPositionX01, 0.5);
    EXPECT_EQ(resolved.cutoutCameraSizeRatio01, 0.6);
    EXPECT_FALSE(LayoutEditing::isEqualToDefault(cutout, defaults));
    cutout.cutoutCamera.reset();
    EXPECT_EQ(LayoutEditing::cutoutOptions(cutout, defaults).cutoutCameraPositionX01, 1);

    defaults.type = "split-screen";
    EXPECT_TRUE(LayoutEditing::isEqualToDefault(layout(0, 1, "split-screen"), defaults));
    EXPECT_FALSE(LayoutEditing::isEqualToDefault(layout(0, 1, "screen-only"), defaults));
}

TEST(LayoutEditing, PastesOverlayAndSplitSettingsOnly) {
    SceneLayout from = layout(0, 1000, "cutout-camera");
    from.isDisabled = true;
    from.cameraOverlay = SceneLayout::OverlayOptions(Point01{0, 0});
    from.splitScreen->splitFlip = true;
    from.cutoutCamera = SceneLayout::CutoutOptions(0.0);
    SceneLayout onto = layout(5000, 6000);
    const SceneLayout before = onto;
    LayoutEditing::pasteSettings(from, onto);
    EXPECT_TRUE(onto.isDisabled);
    EXPECT_EQ(onto.cameraOverlay, from.cameraOverlay);
    EXPECT_EQ(onto.splitScreen, from.splitScreen);
    EXPECT_EQ(onto.type, "camera-overlay");
    EXPECT_EQ(onto.cutoutCamera, before.cutoutCamera);
    EXPECT_EQ(onto.id, before.id);
    EXPECT_EQ(onto.sourceStartMs, 5000);
}

}  // namespace
}  // namespace tavrin
