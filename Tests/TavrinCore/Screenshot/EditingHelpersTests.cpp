#include <gtest/gtest.h>

#include "ShotTestSupport.h"
#include "TavrinCore/Screenshot/AnnotateWindowSize.h"
#include "TavrinCore/Screenshot/CanvasExpansion.h"
#include "TavrinCore/Screenshot/CropRatio.h"
#include "TavrinCore/Screenshot/DropPlacement.h"
#include "TavrinCore/Screenshot/ShotHistory.h"

namespace tavrin {
namespace {

ShotDocument withObjects(int count) {
    ShotDocument document({"main.png", 0}, {}, ShotGlobals(), "png", 2);
    for (int i = 0; i < count; ++i) {
        document.objects.push_back(ShotObject::redact({0, 0}, {10.0 * (i + 1), 10}));
    }
    return document;
}

TEST(ShotHistory, UndoAndRedoAcrossARedaction) {
    const ShotDocument plain = withObjects(0);
    ShotHistory history(plain, 200);
    EXPECT_FALSE(history.canUndo());
    ShotDocument covered = plain;
    covered.objects.push_back(ShotObject::redact({5, 5}, {50, 20}));
    covered.globals.pixelateStyle = PixelateStyle::blackOut;
    history.push(covered);
    EXPECT_EQ(history.undo(), plain);
    EXPECT_FALSE(history.undo());
    EXPECT_TRUE(history.canRedo());
    EXPECT_EQ(history.redo(), covered);
    EXPECT_FALSE(history.redo());
    EXPECT_EQ(history.current(), covered);
}

TEST(ShotHistory, PushMergeAndLimit) {
    ShotHistory history(withObjects(0), 200);
    for (int i = 1; i <= 4; ++i) {
        history.push(withObjects(i));
    }
    history.undo();
    history.undo();
    history.undo();
    // Pushing the current state again leaves the redo states in place.
    history.push(history.current());
    EXPECT_TRUE(history.canRedo());
    EXPECT_EQ(history.points.size(), 5u);
    history.push(withObjects(7));
    EXPECT_EQ(history.points.size(), 3u);
    EXPECT_FALSE(history.canRedo());
    history.mergeIntoLast(withObjects(8));
    EXPECT_EQ(history.points.size(), 3u);
    EXPECT_EQ(history.undo()->objects.size(), 1u);

    ShotHistory single(withObjects(0), 0);
    EXPECT_EQ(single.limit, 1);
    single.push(withObjects(1));
    single.push(withObjects(2));
    EXPECT_EQ(single.points.size(), 1u);
    EXPECT_EQ(single.current().objects.size(), 2u);
    EXPECT_FALSE(single.canUndo());

    ShotHistory capped(withObjects(0), 3);
    for (int i = 1; i <= 5; ++i) {
        capped.push(withObjects(i));
    }
    EXPECT_EQ(capped.points.front().objects.size(), 3u);
    EXPECT_EQ(capped.index, 2);
}

TEST(CropRatio, SizesAndFitting) {
    EXPECT_EQ(CropRatio::original().size({1179, 2556}), (Size{131, 284}));
    EXPECT_EQ(CropRatio::original().size({1920, 1080}), (Size{16, 9}));
    EXPECT_EQ(CropRatio::original().size({1001.5, 7}), (Size{1002, 7}));
    EXPECT_EQ(CropRatio::original().size({0, 100}), std::nullopt);
    EXPECT_EQ(CropRatio::original().size({std::numeric_limits<double>::infinity(), 100}), std::nullopt);
    EXPECT_EQ(CropRatio::freeform().size({1920, 1080}), std::nullopt);
    EXPECT_EQ(CropRatio::custom(7, 3).size({1, 1}), (Size{7, 3}));
    EXPECT_EQ(CropRatio::fitted(Rect(0, 0, 1000, 1000), {16, 9}), Rect(0, 218.75, 1000, 562.5));
    EXPECT_EQ(CropRatio::fitted(Rect(0, 0, 300, 100), {1, 1}), Rect(100, 0, 100, 100));
    EXPECT_EQ(CropRatio::fitted(Rect(0, 0, 333, 101), {3, 2}), Rect(90.75, 0, 151.5, 101));
    EXPECT_EQ(CropRatio::fitted(Rect(1, 2, 3, 4), {0, 2}), Rect(1, 2, 3, 4));

    const auto& menu = CropRatio::menu();
    EXPECT_EQ(menu[0].title(), "Freeform");
    EXPECT_EQ(menu[1], CropRatio::custom(16, 9));
    EXPECT_EQ(menu[1].title(), "Custom");
    EXPECT_EQ(menu[2].title(), "Original Ratio");
    EXPECT_EQ(menu[4].title(), "5 : 4 (10 : 8)");
    EXPECT_EQ(CropRatio::fixedRatios().front().title(), "1 : 1 (Square)");
    EXPECT_EQ(CropRatio::fixedRatios().back().size({}), (Size{16, 9}));
}

TEST(CanvasExpansion, GrowsForObjectsAndReturns) {
    const Size image{400, 300};
    using Box = ShotEditing::ObjectBox;
    EXPECT_EQ(CanvasExpansion::resolve(std::nullopt, std::nullopt, image, {}), (CanvasExpansion::Resolution{}));

    const std::vector<Box> outside{{Rect(350, 100, 55, 40), false}};
    const auto grown = CanvasExpansion::resolve(std::nullopt, std::nullopt, image, outside);
    EXPECT_EQ(grown.crop, Rect(0, 0, 415, 300));
    EXPECT_EQ(grown.base, Rect(0, 0, 400, 300));
    const std::vector<Box> inside{{Rect(300, 100, 50, 40), false}};
    EXPECT_EQ(CanvasExpansion::resolve(grown.crop, grown.base, image, inside), (CanvasExpansion::Resolution{}));

    // An image ending at the crop's edge changes nothing; any other object grows the crop by the margin.
    const Rect crop(50, 50, 200, 100);
    EXPECT_EQ(CanvasExpansion::resolve(crop, std::nullopt, image, {{Rect(200, 60, 50, 40), true}}),
              (CanvasExpansion::Resolution{crop, std::nullopt}));
    EXPECT_EQ(CanvasExpansion::resolve(crop, std::nullopt, image, {{Rect(200, 60, 50, 40), false}}),
              (CanvasExpansion::Resolution{Rect(50, 50, 210, 100), crop}));
    EXPECT_EQ(CanvasExpansion::expandedCrop(std::nullopt, image, {{Rect::null(), false}, {Rect(-20, 0, 5, 5), true}}),
              Rect(-20, 0, 420, 300));
}

TEST(DropPlacement, SidesRectanglesAndClamping) {
    const Rect crop(0, 0, 100, 100);
    EXPECT_EQ(DropPlacement::side({10, 90}, crop), DropPlacement::Side::left);
    EXPECT_EQ(DropPlacement::side({50, 50}, crop), DropPlacement::Side::left);
    EXPECT_EQ(DropPlacement::side({100, 50}, Rect(0, 0, 200, 100)), DropPlacement::Side::top);
    EXPECT_EQ(DropPlacement::side({95, 50}, crop), DropPlacement::Side::right);
    EXPECT_EQ(DropPlacement::side({50, -20}, crop), DropPlacement::Side::bottom);
    EXPECT_EQ(DropPlacement::title(DropPlacement::Side::top), "Place on the top");
    EXPECT_EQ(DropPlacement::rect({40, 20}, DropPlacement::Side::left, crop), Rect(-40, 40, 40, 20));
    EXPECT_EQ(DropPlacement::rect({40, 20}, DropPlacement::Side::bottom, crop), Rect(30, -20, 40, 20));

    EXPECT_EQ(DropPlacement::clamped(Rect(300, 300, 400, 400), Rect(0, 0, 200, 100)), Rect(100, 0, 100, 100));
    EXPECT_EQ(DropPlacement::clamped(Rect(-30, 90, 20, 20), Rect(0, 0, 200, 100)), Rect(0, 80, 20, 20));
    EXPECT_EQ(DropPlacement::clamped(Rect(5, 5, 0, 20), Rect(0, 0, 200, 100)), Rect(5, 5, 0, 20));
    EXPECT_EQ(DropPlacement::clamped(Rect(5, 5, 10, 20), Rect(0, 0, 0, 100)), Rect(5, 5, 10, 20));
}

TEST(AnnotateWindowSize, FirstWindowSize) {
    const Size minimum{600, 400};
    EXPECT_EQ(AnnotateWindowSize::content({0, 500}, 1, {1440, 900}, 52, 20, minimum, 0.9, 0.5), minimum);
    // A large document fills the allowed part of the screen at the fitting zoom.
    const Size large = AnnotateWindowSize::content({3000, 1000}, 1, {1440, 900}, 52, 20, minimum, 0.9, 0);
    EXPECT_DOUBLE_EQ(large.width, 1440 * 0.9);
    EXPECT_DOUBLE_EQ(large.height, (1440 * 0.9 - 40) / 3000 * 1000 + 72);
    // A small document keeps even margins inside the minimum size.
    const Size small = AnnotateWindowSize::content({100, 50}, 1, {1440, 900}, 52, 20, minimum, 0.9, 0);
    EXPECT_DOUBLE_EQ(small.width, 100 + 460 + 40);
    EXPECT_DOUBLE_EQ(small.height, 50 + 460 + 72);
    const Size rounded = AnnotateWindowSize::content({333.3, 222.2}, 1, {1440, 900}, 52, 20, minimum, 0.9, 0.5);
    EXPECT_EQ(std::fmod(rounded.width * 2, 1), 0);
    EXPECT_EQ(std::fmod(rounded.height * 2, 1), 0);
}

}  // namespace
}  // namespace tavrin
