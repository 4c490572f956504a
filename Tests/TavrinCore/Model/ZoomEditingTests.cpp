#include <gtest/gtest.h>

#include "Support/TimelineFixtures.h"
#include "TavrinCore/Model/RangeEditing.h"
#include "TavrinCore/Model/SceneLayout.h"
#include "TavrinCore/Model/SplitTool.h"
#include "TavrinCore/Model/ZoomEditing.h"

namespace tavrin {
namespace {

using testing::makeZoom;
using Zooms = std::vector<ZoomRange>;

std::vector<std::string> idsOf(const Zooms& zooms) {
    std::vector<std::string> ids;
    for (const auto& zoom : zooms) {
        ids.push_back(zoom.id);
    }
    return ids;
}

TEST(ZoomEditing, LevelKeys) {
    ASSERT_EQ(ZoomEditing::levelKeys.size(), 9u);
    EXPECT_EQ(ZoomEditing::levelKeys.front().key, '1');
    EXPECT_EQ(ZoomEditing::levelKeys.front().zoom, 1.0);
    EXPECT_EQ(ZoomEditing::levelKeys.back().key, '9');
    EXPECT_DOUBLE_EQ(ZoomEditing::levelKeys.back().zoom, 2.6);
}

TEST(ZoomEditing, SplitsAndDuplicates) {
    const Zooms zooms = {makeZoom(2000, 3000, "later"), makeZoom(0, 1000, "a")};
    EXPECT_FALSE(ZoomEditing::split(zooms, "a", 99));
    EXPECT_FALSE(ZoomEditing::split(zooms, "a", 901));
    EXPECT_FALSE(ZoomEditing::split(zooms, "missing", 500));
    const auto split = ZoomEditing::split(zooms, "a", 100);
    ASSERT_TRUE(split);
    EXPECT_EQ(idsOf(split->zooms), (std::vector<std::string>{"a", split->newID, "later"}));
    EXPECT_EQ(split->zooms[0].sourceEndMs, 100);
    EXPECT_EQ(split->zooms[1].sourceStartMs, 100);
    EXPECT_EQ(split->zooms[1].sourceEndMs, 1000);
    EXPECT_EQ(split->zooms[1].zoom, 2);

    // A duplicate goes after the zoom, cut to the room; none when the next zoom touches it.
    const auto duplicate = ZoomEditing::duplicate(zooms, "a", 10'000, nullptr);
    ASSERT_TRUE(duplicate);
    EXPECT_EQ(idsOf(duplicate->zooms), (std::vector<std::string>{"a", duplicate->newID, "later"}));
    EXPECT_EQ(duplicate->zooms[1].sourceStartMs, 1000);
    EXPECT_EQ(duplicate->zooms[1].sourceEndMs, 2000);
    EXPECT_FALSE(ZoomEditing::duplicate({makeZoom(0, 1000, "a"), makeZoom(1000, 2000)}, "a", 10'000, nullptr));
}

TEST(ZoomEditing, AddsAtThePlayhead) {
    ZoomRange manual = makeZoom(0, 0, "template");
    manual.type = std::string(ZoomRange::manualType);
    manual.manualTargetPoint = {0.1, 0.9};
    manual.zoom = 3;
    manual.isDisabled = true;

    // Inside a zoom: its later part takes the template's type and target and keeps its level.
    const Zooms zooms = {makeZoom(1000, 2000, "a"), makeZoom(5050, 6000, "b")};
    const auto inside = ZoomEditing::add(zooms, 1500, manual, 10'000, nullptr);
    ASSERT_TRUE(inside);
    const ZoomRange& later = inside->zooms[1];
    EXPECT_EQ(later.id, inside->newID);
    EXPECT_EQ(later.sourceStartMs, 1500);
    EXPECT_TRUE(later.isManual());
    EXPECT_EQ(later.manualTargetPoint, (Point01{0.1, 0.9}));
    EXPECT_EQ(later.zoom, 2);
    EXPECT_FALSE(ZoomEditing::add(zooms, 1050, manual, 10'000, nullptr));

    // At a zoom's end (an edge is not inside) a new zoom starts, up to the next zoom.
    const auto atEnd = ZoomEditing::add(zooms, 2000, manual, 10'000, nullptr);
    ASSERT_TRUE(atEnd);
    const ZoomRange& added = atEnd->zooms[1];
    EXPECT_EQ(added.id, atEnd->newID);
    EXPECT_EQ(added.sourceStartMs, 2000);
    EXPECT_EQ(added.sourceEndMs, 5000);
    EXPECT_EQ(added.zoom, 3);
    EXPECT_FALSE(added.isDisabled);

    EXPECT_FALSE(ZoomEditing::add(zooms, 5000, manual, 10'000, nullptr));  // 50 ms before the next zoom
    const auto last = ZoomEditing::add(zooms, 8000, manual, 10'000, nullptr);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->zooms.back().sourceEndMs, 10'000);
    const SourceSpans spans(10'000, {ClipSource("c", ClipSource::Kind::video, "clips/c.mp4", "c.mp4", 60'000, 1'000,
                                                ClipFit::fit)});
    const auto inClip = ZoomEditing::add({}, 60'200, manual, 100'000, &spans);
    ASSERT_TRUE(inClip);
    EXPECT_EQ(inClip->zooms.back().sourceEndMs, 61'000);
}

TEST(ZoomEditing, LeadIn) {
    Zooms zooms = {makeZoom(800, 2000, "first")};
    EXPECT_EQ(ZoomEditing::leadInRange("first", zooms, 1000), (ClosedRange{0, 800}));
    EXPECT_FALSE(ZoomEditing::leadInRange("first", zooms, 0));
    EXPECT_FALSE(ZoomEditing::leadInRange("missing", zooms, 1000));

    zooms.push_back(makeZoom(2500, 4000, "second"));
    EXPECT_EQ(ZoomEditing::leadInRange("second", zooms, 1000), (ClosedRange{2000, 2500}));
    zooms[0].isDisabled = true;  // a disabled zoom in front does not limit it
    EXPECT_EQ(ZoomEditing::leadInRange("second", zooms, 1000), (ClosedRange{1500, 2500}));
    zooms[1].hasInstantAnimation = true;
    EXPECT_FALSE(ZoomEditing::leadInRange("second", zooms, 1000));
    EXPECT_FALSE(ZoomEditing::leadInRange("first", zooms, 1000));
    // Touching the zoom in front leaves no lead-in.
    EXPECT_FALSE(ZoomEditing::leadInRange("b", {makeZoom(0, 1000), makeZoom(1000, 2000, "b")}, 500));
}

TEST(RangeEditing, SplitsInPlaceWithoutSorting) {
    std::vector<SceneLayout> layouts(3);
    layouts[0] = SceneLayout("x", false, 5000, 6000, "split-screen", std::nullopt);
    layouts[1] = SceneLayout("y", false, 0, 1000, "camera-overlay", SceneLayout::OverlayOptions(Point01{0, 0}));
    layouts[2] = SceneLayout("z", false, 2000, 3000, "screen-only", std::nullopt);
    EXPECT_FALSE(RangeEditing::canSplit(layouts, "y", 99, 100));
    EXPECT_FALSE(RangeEditing::split(layouts, "none", 500, 100));
    const auto split = RangeEditing::split(layouts, "y", 400, 100);
    ASSERT_TRUE(split);
    ASSERT_EQ(split->items.size(), 4u);
    EXPECT_EQ(split->items[1].id, "y");
    EXPECT_EQ(split->items[1].sourceEndMs, 400);
    EXPECT_EQ(split->items[2].id, split->newID);
    EXPECT_EQ(split->items[2].sourceStartMs, 400);
    EXPECT_EQ(split->items[2].cameraOverlay, layouts[1].cameraOverlay);
    EXPECT_EQ(split->items[3].id, "z");
}

TEST(SplitTool, SnapsCurvesAndItems) {
    EXPECT_EQ(SplitTool::cutOutputMs(1099.9, 1000), 1000);
    EXPECT_EQ(SplitTool::cutOutputMs(1100, 1000), 1100);
    EXPECT_EQ(SplitTool::cutOutputMs(900.1, 1000), 1000);

    EXPECT_EQ(SplitTool::openOffset(0), 0);
    EXPECT_EQ(SplitTool::openOffset(0.6), 0);
    EXPECT_NEAR(SplitTool::openOffset(0.1), std::sin(1.28) * 7.5 * std::exp(-0.96), 1e-12);
    EXPECT_DOUBLE_EQ(SplitTool::flashOpacity(0.1), 0.6);
    EXPECT_DOUBLE_EQ(SplitTool::flashOpacity(0.05), 0.3);
    EXPECT_EQ(SplitTool::flashOpacity(0.2), 0);

    EXPECT_EQ(SplitTool::cueScale(0, 0), 1);
    EXPECT_EQ(SplitTool::cueScale(0.15, 1), 1);
    EXPECT_DOUBLE_EQ(SplitTool::cueScale(0.35 * 0.22, 0), 0.92);
    EXPECT_LT(SplitTool::cueScale(0.16, 1), 1);
    EXPECT_EQ(SplitTool::cueScale(0.37, 1), 1);

    const std::vector<ZoomRange> zooms = {makeZoom(0, 1000, "a"), makeZoom(1000, 2000, "b")};
    EXPECT_EQ(SplitTool::itemID(zooms, 1000), "b");
    EXPECT_EQ(SplitTool::itemID(zooms, 0), "a");
    EXPECT_FALSE(SplitTool::itemID(zooms, 2000));
}

}  // namespace
}  // namespace tavrin
