#include <gtest/gtest.h>

#include "TavrinCore/Model/MaskEditing.h"
#include "TavrinCore/Model/MaskGroups.h"
#include "TavrinCore/Model/MaskLanes.h"

namespace tavrin {
namespace {

using Masks = std::vector<SceneMask>;
using Kind = SceneMask::Kind;

SceneMask mask(std::string id, double startMs, double endMs, std::vector<RecordingRect> boxes = {{0, 0, 100, 50}},
               Kind kind = Kind::sensitiveData) {
    SceneMask m;
    m.id = std::move(id);
    m.sourceStartMs = startMs;
    m.sourceEndMs = endMs;
    m.bounds = std::move(boxes);
    m.type = kind;
    return m;
}

std::vector<std::string> idsOf(const Masks& masks) {
    std::vector<std::string> ids;
    for (const auto& m : masks) {
        ids.push_back(m.id);
    }
    return ids;
}

TEST(MaskEditing, DefaultBoxes) {
    const Size recording{1920, 1080};
    EXPECT_EQ(MaskEditing::defaultBounds({}, recording, Rect01::full(), false),
              (std::vector<RecordingRect>{{785, 500, 350, 80}}));
    EXPECT_EQ(MaskEditing::defaultBounds({}, recording, Rect01{0, 0, 0.1, 0.05}, false),
              (std::vector<RecordingRect>{{0, 0, 192, 54}}));

    // The mask with the latest start lends all its boxes, wherever it stands in the list.
    const std::vector<RecordingRect> twoBoxes = {{10, 10, 20, 20}, {500, 500, 40, 40}};
    const Masks masks = {mask("late", 5000, 6000, twoBoxes), mask("early", 0, 1000, {{1, 1, 1, 1}})};
    EXPECT_EQ(MaskEditing::defaultBounds(masks, recording, Rect01::full(), false), twoBoxes);
    // On screen only: its first box must meet the crop.
    EXPECT_EQ(MaskEditing::defaultBounds(masks, recording, Rect01{0.5, 0.5, 0.5, 0.5}, true),
              (std::vector<RecordingRect>{{1265, 770, 350, 80}}));
    EXPECT_EQ(MaskEditing::defaultBounds(masks, recording, Rect01::full(), true), twoBoxes);
}

TEST(MaskEditing, AddsAtThePlayhead) {
    const MaskEditing::Style style(20, 0.7);
    const auto add = [&](const Masks& masks, double t) {
        return MaskEditing::add(masks, Kind::highlight, t, 10'000, {{1, 2, 3, 4}, {5, 6, 7, 8}}, style, nullptr);
    };
    EXPECT_FALSE(add({}, 9700));
    const auto added = add({}, 9400);
    ASSERT_TRUE(added);
    const SceneMask& made = added->masks.front();
    EXPECT_EQ(made.id, added->newID);
    EXPECT_EQ(made.sourceStartMs, 9400);
    EXPECT_EQ(made.sourceEndMs, 10'000);
    EXPECT_EQ(made.type, Kind::highlight);
    EXPECT_EQ(made.blur, 20);
    EXPECT_EQ(made.highlightMaskOpacity, 0.7);
    EXPECT_EQ(made.bounds.size(), 2u);

    const Masks existing = {mask("m", 2000, 3000)};
    EXPECT_FALSE(add(existing, 2000));
    const auto atEnd = add(existing, 3000);
    ASSERT_TRUE(atEnd);
    EXPECT_EQ(idsOf(atEnd->masks), (std::vector<std::string>{"m", atEnd->newID}));

    EXPECT_EQ(JSONTree::decode<MaskEditing::Style>(style.encode()), style);
    EXPECT_EQ(MaskEditing::Style(made), style);
    EXPECT_THROW(JSONTree::decode<MaskEditing::Style>(JSONTree::parse(R"({"blur": 3})")), DecodingError);
}

TEST(MaskEditing, ShownMasksWithLeadAndTail) {
    SceneMask cover = mask("cover", 1000, 2000);
    SceneMask highlight = mask("highlight", 1000, 2000, {{0, 0, 10, 10}}, Kind::highlight);
    struct Case {
        double t;
        bool coverShown;
        bool highlightShown;
    };
    const Case cases[] = {
        {799, false, false}, {800, true, false}, {1000, true, true}, {2000, true, true},
        {2200, true, true},  {2201, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MaskEditing::shownAll({cover}, c.t).size(), c.coverShown ? 1u : 0u) << c.t;
        EXPECT_EQ(MaskEditing::shownAll({highlight}, c.t).size(), c.highlightShown ? 1u : 0u) << c.t;
    }
    SceneMask disabled = cover;
    disabled.isDisabled = true;
    SceneMask empty = mask("empty", 1000, 2000, {});
    for (const SceneMask& m : {disabled, empty}) {
        EXPECT_TRUE(MaskEditing::shownAll({m}, 900).empty());
        EXPECT_EQ(MaskEditing::shownAll({m}, 1500).size(), 1u);
        EXPECT_TRUE(MaskEditing::shownAll({m}, 2100).empty());
    }

    // Overlapping masks take two lanes and show together; masks of one lane never do.
    const Masks overlapping = {mask("a", 0, 1000), mask("b", 500, 1500)};
    EXPECT_EQ(idsOf(MaskEditing::shownAll(overlapping, 700)), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(idsOf(MaskEditing::shownAll(overlapping, 1100)), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(idsOf(MaskEditing::shownForClicks(overlapping, 1100)), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(MaskEditing::shown(overlapping, 1100)->id, "b");
    EXPECT_EQ(MaskEditing::shown(overlapping, 1450)->id, "b");
    EXPECT_EQ(idsOf(MaskEditing::shownForClicks(overlapping, 1450)), (std::vector<std::string>{"b"}));
    // In one lane, a cover about to start wins over one just ended.
    EXPECT_EQ(idsOf(MaskEditing::shownAll({mask("a", 0, 1000), mask("b", 1100, 1500)}, 1050)),
              (std::vector<std::string>{"b"}));
    const Masks sameLane = {mask("a", 0, 1000), mask("b", 1000, 2000)};
    EXPECT_EQ(idsOf(MaskEditing::shownAll(sameLane, 1000)), (std::vector<std::string>{"a"}));
    EXPECT_FALSE(MaskEditing::shown({}, 0));
}

TEST(MaskEditing, ClampsBoxesInsideBounds) {
    const Rect bounds(0, 0, 1920, 1080);
    EXPECT_EQ(MaskEditing::clamped(Rect(1900, -20, 100, 50), bounds), Rect(1820, 0, 100, 50));
    EXPECT_EQ(MaskEditing::clamped(Rect(300, 300, -100, -50), bounds), Rect(200, 250, 100, 50));
    EXPECT_EQ(MaskEditing::clamped(Rect(10, 10, 2, 3), bounds), Rect(10, 10, 8, 8));
    EXPECT_EQ(MaskEditing::clamped(Rect(10, 10, 50, 50), Rect(0, 0, 5, 1080)), Rect(0, 10, 5, 50));
}

TEST(MaskGroups, GroupsByRangeAndKind) {
    SceneMask first = mask("m1", 1000, 2000);
    SceneMask second = mask("m2", 1000, 2000);
    SceneMask third = mask("m3", 1000, 2000);
    SceneMask other = mask("h", 1000, 2000, {{0, 0, 1, 1}}, Kind::highlight);
    SceneMask early = mask("e", 0, 500);
    second.isDisabled = true;
    third.isDisabled = true;
    const Masks masks = {first, other, second, early, third};

    const auto groups = MaskGroups::groups(masks);
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0].id, "e");
    EXPECT_EQ(groups[1].id, "m1");
    EXPECT_EQ(idsOf(groups[1].members), (std::vector<std::string>{"m1", "m2", "m3"}));
    EXPECT_FALSE(groups[1].isDisabled);
    EXPECT_EQ(groups[2].id, "h");
    EXPECT_EQ(idsOf(MaskGroups::representatives(masks)), (std::vector<std::string>{"e", "m1", "h"}));

    first.isDisabled = true;
    EXPECT_TRUE(MaskGroups::groupOf("m3", {first, second, third})->isDisabled);
    EXPECT_FALSE(MaskGroups::groupOf("zz", masks));
    EXPECT_EQ(MaskGroups::groupContaining(1000, masks)->id, "h");  // the later of two overlapping groups
    EXPECT_FALSE(MaskGroups::groupContaining(2000, {first}));
    EXPECT_EQ(MaskGroups::groupContaining(1999, {first})->id, "m1");
}

TEST(MaskGroups, EditsWholeGroupsAndKeepsEveryBox) {
    const std::vector<RecordingRect> boxes = {{0, 0, 100, 50}, {200, 200, 30, 30}, {900, 10, 60, 60}};
    const Masks masks = {mask("a", 1000, 2000, boxes), mask("b", 1000, 2000, {{5, 5, 5, 5}}), mask("x", 0, 500)};

    const auto added = MaskGroups::addBox(masks, "b", {7, 7, 7, 7});
    ASSERT_TRUE(added);
    EXPECT_EQ(idsOf(added->masks), (std::vector<std::string>{"x", "a", "b", added->newID}));
    EXPECT_EQ(added->masks[3].bounds, (std::vector<RecordingRect>{{7, 7, 7, 7}}));
    EXPECT_EQ(added->masks[3].sourceStartMs, 1000);
    EXPECT_FALSE(MaskGroups::addBox(masks, "none", {7, 7, 7, 7}));

    // Removing selects the box before, else the one after; the last box of a group selects nothing.
    const Masks three = {mask("p", 0, 1000), mask("q", 0, 1000), mask("r", 0, 1000)};
    EXPECT_EQ(MaskGroups::removeBox(three, "p").select, "q");
    EXPECT_EQ(MaskGroups::removeBox(three, "r").select, "q");
    const auto last = MaskGroups::removeBox({mask("p", 0, 1000)}, "p");
    EXPECT_TRUE(last.masks.empty());
    EXPECT_FALSE(last.select);

    const auto pasted = MaskGroups::pasted({mask("a", 4000, 5000, boxes), mask("b", 4500, 4800)}, 10'000);
    EXPECT_EQ(pasted[0].sourceStartMs, 10'000);
    EXPECT_EQ(pasted[0].sourceEndMs, 11'000);
    EXPECT_EQ(pasted[1].sourceStartMs, 10'500);
    EXPECT_EQ(pasted[0].bounds, boxes);
    EXPECT_NE(pasted[0].id, "a");

    const auto edited = MaskGroups::editGroup(masks, "a", [](SceneMask& m) {
        m.isDisabled = true;
        m.id += "!";
    });
    EXPECT_EQ(idsOf(edited), (std::vector<std::string>{"a!", "b!", "x"}));
    EXPECT_EQ(edited[0].bounds, boxes);

    EXPECT_FALSE(MaskGroups::split(masks, "a", 1050));
    EXPECT_FALSE(MaskGroups::split(masks, "none", 1500));
    const auto split = MaskGroups::split(masks, "b", 1500);
    ASSERT_TRUE(split);
    ASSERT_EQ(split->size(), 5u);
    EXPECT_EQ((*split)[0].id, "a");
    EXPECT_EQ((*split)[0].sourceEndMs, 1500);
    EXPECT_EQ((*split)[1].sourceStartMs, 1500);
    EXPECT_EQ((*split)[1].bounds, boxes);
    EXPECT_EQ((*split)[2].id, "b");
    EXPECT_EQ((*split)[3].sourceStartMs, 1500);
    EXPECT_EQ((*split)[4].id, "x");

    // The box of a new member moves off an equal box by 5 % of the bounds, backwards when forwards leaves them.
    const Rect bounds(0, 0, 1920, 1080);
    const RecordingRect box(785, 500, 350, 80);
    EXPECT_EQ(MaskGroups::freeDefaultBox(box, {{0, 0, 1, 1}}, bounds), box);
    EXPECT_EQ(MaskGroups::freeDefaultBox(box, {box}, bounds), RecordingRect(881, 554, 350, 80));
    const RecordingRect corner(1600, 1000, 350, 80);
    EXPECT_EQ(MaskGroups::freeDefaultBox(corner, {corner}, bounds), RecordingRect(1504, 946, 350, 80));
}

TEST(MaskLanes, AssignsOverlappingMasksToLanes) {
    EXPECT_EQ(MaskLanes::assign({mask("a", 0, 1000), mask("b", 1000, 2000)}).size(), 1u);
    EXPECT_EQ(MaskLanes::assign({mask("a", 0, 1000), mask("b", 500, 1500)}).size(), 2u);
    // Of two free lanes the one whose last box is nearest wins.
    const Masks masks = {mask("left", 0, 1000, {{0, 0, 100, 100}}), mask("right", 0, 1000, {{1800, 0, 100, 100}}),
                         mask("next", 1200, 1800, {{1790, 10, 100, 100}})};
    const auto lanes = MaskLanes::assign(masks);
    ASSERT_EQ(lanes.size(), 2u);
    EXPECT_EQ(idsOf(lanes[1]), (std::vector<std::string>{"right", "next"}));
    EXPECT_EQ(MaskLanes::laneOf("next", masks), 1u);
    EXPECT_FALSE(MaskLanes::laneOf("none", masks));
}

}  // namespace
}  // namespace tavrin
