#include <gtest/gtest.h>

#include <cmath>

#include "TavrinCore/Foundation/JSONErrors.h"
#include "TavrinCore/Foundation/JSONTree.h"
#include "TavrinCore/Privacy/AutoMaskExportOutcome.h"
#include "TavrinCore/Privacy/CoverPlan.h"
#include "TavrinCore/Privacy/CoverPlanSet.h"
#include "TavrinCore/Privacy/SensitiveItem.h"

namespace tavrin {

void PrintTo(const CoverRect& cover, std::ostream* out) {
    *out << rawValue(cover.kind) << " " << cover.itemID << " (" << cover.rect.x() << ", " << cover.rect.y() << ", "
         << cover.rect.width() << ", " << cover.rect.height() << ")";
}

namespace {

using Covers = std::vector<CoverRect>;

SensitiveItem item(std::string id, SensitiveKind kind, double startMs, double endMs, std::vector<Keyframe> keyframes,
                   std::vector<std::string> segmentIDs = {}) {
    return {std::move(id), kind, startMs, endMs, std::move(keyframes), std::move(segmentIDs)};
}

TEST(SensitiveItem, StableIDIgnoresCaseAndSpacingButNotTheSecond) {
    // SHA-256 of "custom|projectfalcon|12", first 8 bytes.
    EXPECT_EQ(SensitiveItem::stableID(SensitiveKind::custom, "Project Falcon", 12345.6), "1cbcdd02450e1fbe");
    EXPECT_EQ(SensitiveItem::stableID(SensitiveKind::custom, " PROJECT\tfalcon\u00a0", 12000),
              "1cbcdd02450e1fbe");
    // SHA-256 of "email|a@b.co|-1": whole seconds round down below zero too.
    EXPECT_EQ(SensitiveItem::stableID(SensitiveKind::email, "A@B.co", -0.5), "fb4fafab1e383215");
    EXPECT_NE(SensitiveItem::stableID(SensitiveKind::custom, "x", 999.9),
              SensitiveItem::stableID(SensitiveKind::custom, "x", 1000));
    EXPECT_NE(SensitiveItem::stableID(SensitiveKind::custom, "x", 0),
              SensitiveItem::stableID(SensitiveKind::secret, "x", 0));
    for (const double time : {std::nan(""), HUGE_VAL, -HUGE_VAL, 1e300}) {
        EXPECT_EQ(SensitiveItem::stableID(SensitiveKind::custom, "x", time),
                  SensitiveItem::stableID(SensitiveKind::custom, "x", 0)) << time;
    }
}

TEST(SensitiveItem, BackdatingWalksBackOverOneRunOfKeyPresses) {
    const auto press = [](double ms, std::string type = "keyDown") {
        KeyEvent key;
        key.type = std::move(type);
        key.processTimeMs = ms;
        return key;
    };
    const SensitiveItem typed = item("a", SensitiveKind::secret, 10000, 12000, {{10000, Rect(0, 0, 10, 10)}});
    struct Case {
        const char* name;
        std::vector<KeyEvent> keys;
        double expectedStart;
    };
    const Case cases[] = {
        {"no keys", {}, 10000},
        // Key times are taken on the recording's clock, 500 ms ahead of the source's.
        {"a run of presses", {press(9000), press(10000), press(10400), press(9900)}, 8500},
        {"presses after the start and key ups are ignored", {press(10900), press(10700, "keyUp"), press(11000)}, 10000},
        {"a pause of exactly 1.5 s ends the run", {press(7000), press(8500), press(9900)}, 8000},
        {"the last press exactly 1.5 s before the start is too early", {press(9000)}, 10000},
    };
    for (const Case& c : cases) {
        const SensitiveItem moved = SensitiveItem::backdated(typed, c.keys, 500);
        EXPECT_EQ(moved.startMs, c.expectedStart) << c.name;
        EXPECT_EQ(moved.endMs, typed.endMs) << c.name;
        EXPECT_EQ(moved.keyframes, typed.keyframes) << c.name;
    }
    SensitiveItem face = typed;
    face.kind = SensitiveKind::face;
    EXPECT_EQ(SensitiveItem::backdated(face, {press(9900)}, 0).startMs, 10000);
}

TEST(SensitiveItem, DismissalsMatchIdsThenSegmentIdsPerSource) {
    const Keyframe box{0, Rect(0, 0, 10, 10)};
    const std::vector<SensitiveItem> first = {
        item("aaaa", SensitiveKind::email, 0, 10, {box}, {"seg1"}),
        item("seg1", SensitiveKind::email, 0, 10, {box}),
        item("bbbb", SensitiveKind::email, 0, 10, {box}, {"seg2"}),
    };
    const std::vector<SensitiveItem> second = {item("cccc", SensitiveKind::email, 0, 10, {box}, {"seg1", "aaaa"})};
    const SensitiveItem::IDSet dismissed = {"seg1", "seg2"};

    // "seg1" is the id of a current item, so it dismisses that item only; "seg2" names none and reaches segments.
    EXPECT_EQ(SensitiveItem::segmentMatches(dismissed, first), SensitiveItem::IDSet{"seg2"});
    EXPECT_FALSE(first[0].isDismissedAmong(dismissed, first));
    EXPECT_TRUE(first[1].isDismissedAmong(dismissed, first));
    EXPECT_TRUE(first[2].isDismissedAmong(dismissed, first));
    EXPECT_EQ(SensitiveItem::dismissedCount(first, {"seg1", "seg2"}), 2);
    EXPECT_EQ(SensitiveItem::dismissedCount(first, {}), 0);
    // In another source "seg1" is nobody's id, so it matches the segment ids there.
    EXPECT_EQ(SensitiveItem::dismissedCountBySource({first, second}, {"seg1", "seg2"}), 3);
    EXPECT_EQ(SensitiveItem::dismissedCountBySource({first, second}, {}), 0);
}

TEST(SensitiveItem, JSONKeepsAnAbsentHoldAbsentAndRejectsWhatIsMissing) {
    const JSONTree stored = JSONTree::parse(R"({"id":"0123456789abcdef","kind":"apiKey","startMs":1.5,"endMs":9,)"
                                            R"("keyframes":[{"ms":2,"rect":[[1,2],[3,4]]},)"
                                            R"({"ms":3,"rect":[[5,6],[7,8]],"hold":true}],"segmentIDs":["x"]})");
    const auto decoded = JSONTree::decode<SensitiveItem>(stored);
    EXPECT_EQ(decoded.kind, SensitiveKind::apiKey);
    ASSERT_EQ(decoded.keyframes.size(), 2u);
    EXPECT_EQ(decoded.keyframes[0].hold, std::nullopt);
    EXPECT_EQ(decoded.keyframes[1].rect, Rect(5, 6, 7, 8));
    EXPECT_EQ(JSONTree::encode(decoded), stored);

    EXPECT_THROW(JSONTree::decode<SensitiveItem>(JSONTree::parse(R"({"id":"a","kind":"passport","startMs":0,)"
                                                                 R"("endMs":1,"keyframes":[],"segmentIDs":[]})")),
                 DecodingError);
    EXPECT_THROW(JSONTree::decode<SensitiveItem>(JSONTree::parse(R"({"id":"a","kind":"ssn","startMs":0,)"
                                                                 R"("endMs":1,"keyframes":[]})")),
                 DecodingError);
    EXPECT_THROW(JSONTree::decode<Keyframe>(JSONTree::parse(R"({"ms":1})")), DecodingError);
}

struct PlanCase {
    const char* name;
    std::vector<SensitiveItem> items;
    double atMs;
    Covers expected;
    double expandPx = 0;
    SensitiveItem::IDSet dismissed = {};
};

TEST(CoverPlan, AnswersTheRightRectanglesAtEachTime) {
    const Rect line(10, 10, 100, 20);
    const auto text = [&](std::string id, double start, double end, std::vector<Keyframe> keyframes) {
        return item(std::move(id), SensitiveKind::email, start, end, std::move(keyframes));
    };
    const auto face = [&](std::string id, double start, double end, std::vector<Keyframe> keyframes) {
        return item(std::move(id), SensitiveKind::face, start, end, std::move(keyframes));
    };
    const auto cover = [](Rect rect, std::string id, SensitiveKind kind = SensitiveKind::email) {
        return CoverRect{rect, kind, std::move(id)};
    };
    const std::vector<PlanCase> cases = {
        {"no items", {}, 0, {}},
        {"at the start", {text("a", 1000, 2000, {{1000, line}})}, 1000, {cover(line, "a")}},
        {"at the end", {text("a", 1000, 2000, {{1000, line}})}, 2000, {}},
        {"before the start", {text("a", 1000, 2000, {{1000, line}})}, 999.99, {}},
        {"a backdated start shows the first box", {text("a", 500, 2000, {{1500, line}, {1800, Rect(20, 10, 100, 20)}})},
         600, {cover(line, "a")}},
        {"the last box from 0.01 ms before it",
         {text("a", 0, 2000, {{0, line}, {1000, Rect(20, 10, 100, 20)}})}, 999.995, {cover(Rect(20, 10, 100, 20), "a")}},
        {"keyframes are sorted by the plan",
         {text("a", 0, 2000, {{1000, Rect(20, 10, 100, 20)}, {0, line}})}, 1500, {cover(Rect(20, 10, 100, 20), "a")}},
        {"halfway between boxes of one size",
         {text("a", 0, 2000, {{0, Rect(0, 0, 100, 20)}, {1000, Rect(100, 40, 110, 22)}})}, 500,
         {cover(Rect(50, 20, 105, 21), "a")}},
        {"a held box stays until the next keyframe",
         {text("a", 0, 2000, {{0, Rect(0, 0, 100, 20), true}, {1000, Rect(100, 40, 100, 20)}})}, 990,
         {cover(Rect(0, 0, 100, 20), "a")}},
        {"and jumps there",
         {text("a", 0, 2000, {{0, Rect(0, 0, 100, 20), true}, {1000, Rect(100, 40, 100, 20)}})}, 1000,
         {cover(Rect(100, 40, 100, 20), "a")}},
        {"text changing size keeps both boxes covered",
         {text("a", 0, 2000, {{0, Rect(0, 0, 100, 20)}, {1000, Rect(0, 100, 200, 20)}})}, 500,
         {cover(Rect(0, 0, 100, 20), "a"), cover(Rect(0, 100, 200, 20), "a")}},
        {"a face changing size is interpolated",
         {face("f", 0, 2000, {{0, Rect(0, 0, 100, 20)}, {1000, Rect(0, 100, 200, 20)}})}, 500,
         {cover(Rect(0, 50, 150, 20), "f", SensitiveKind::face)}},
        {"text grows by the margin", {text("a", 0, 100, {{0, line}})}, 50, {cover(Rect(2, 2, 116, 36), "a")}, 8},
        {"a face does not", {face("f", 0, 100, {{0, line}})}, 50, {cover(line, "f", SensitiveKind::face)}, 8},
        {"clipped to the source", {text("a", 0, 100, {{0, Rect(-10, 990, 50, 50)}})}, 0,
         {cover(Rect(0, 990, 40, 10), "a")}},
        {"outside the source", {text("a", 0, 100, {{0, Rect(1500, 10, 10, 10)}})}, 0, {}},
        {"touching the edge only", {text("a", 0, 100, {{0, Rect(-10, 10, 10, 10)}})}, 0, {}},
        {"items without keyframes are dropped", {text("a", 0, 100, {})}, 50, {}},
        {"an item still active behind later ones",
         {text("long", 0, 10000, {{0, Rect(0, 500, 10, 10)}}), text("short", 100, 200, {{100, Rect(0, 0, 10, 10)}}),
          text("late", 4000, 4500, {{4000, Rect(0, 200, 10, 10)}})},
         5000, {cover(Rect(0, 500, 10, 10), "long")}},
        {"words of one line merge under the earlier item",
         {text("w2", 20, 100, {{0, Rect(115, 0, 55, 20)}}), text("w1", 10, 100, {{0, Rect(0, 0, 110, 20)}})}, 50,
         {cover(Rect(0, 0, 170, 20), "w1")}},
        {"lines a line height apart stay apart",
         {text("l1", 10, 100, {{0, Rect(0, 0, 110, 20)}}), text("l2", 20, 100, {{0, Rect(0, 40, 110, 20)}})}, 50,
         {cover(Rect(0, 0, 110, 20), "l1"), cover(Rect(0, 40, 110, 20), "l2")}},
        {"overlapping faces stay apart",
         {face("f1", 10, 100, {{0, Rect(0, 0, 50, 50)}}), face("f2", 20, 100, {{0, Rect(20, 0, 50, 50)}})}, 50,
         {cover(Rect(0, 0, 50, 50), "f1", SensitiveKind::face), cover(Rect(20, 0, 50, 50), "f2", SensitiveKind::face)}},
        {"a dismissed id", {text("a", 0, 100, {{0, line}}), text("b", 0, 100, {{0, Rect(0, 500, 10, 10)}})}, 50,
         {cover(Rect(0, 500, 10, 10), "b")}, 0, {"a"}},
        {"a dismissed segment id",
         {item("a", SensitiveKind::card, 0, 100, {{0, line}}, {"later"}),
          text("b", 0, 100, {{0, Rect(0, 500, 10, 10)}})},
         50, {cover(Rect(0, 500, 10, 10), "b")}, 0, {"later"}},
    };
    for (const PlanCase& c : cases) {
        const CoverPlan plan(c.items, c.expandPx, c.dismissed, Size{1000, 1000});
        EXPECT_EQ(plan.coversAtSourceMs(c.atMs), c.expected) << c.name;
    }
}

TEST(CoverPlan, KeepsItsItemsSortedWithTheRunningLatestEnd) {
    const Keyframe box{0, Rect(0, 0, 1, 1)};
    const CoverPlan plan({item("b", SensitiveKind::ssn, 20, 30, {box}), item("a", SensitiveKind::ssn, 10, 50, {box}),
                          item("c", SensitiveKind::ssn, 20, 25, {box}), item("d", SensitiveKind::ssn, 40, 45, {})},
                         8, {}, Size{10, 10}, true);
    ASSERT_EQ(plan.items().size(), 3u);
    EXPECT_EQ(plan.items()[0].id, "a");
    EXPECT_EQ(plan.items()[1].id, "b");
    EXPECT_EQ(plan.items()[2].id, "c");
    EXPECT_EQ(plan.maxEndBefore(), (std::vector<double>{50, 50, 50}));
    EXPECT_EQ(plan.bounds(), Rect(0, 0, 10, 10));
    EXPECT_TRUE(CoverPlan().coversAtSourceMs(0).empty());
}

// Each item's box moves one pixel right per local millisecond, so a cover's x tells the local time it was asked at.
CoverPlan clock(double lengthMs, std::string id) {
    return CoverPlan({item(std::move(id), SensitiveKind::email, 0, lengthMs,
                           {{0, Rect(0, 0, 10, 10)}, {lengthMs, Rect(lengthMs, 0, 10, 10)}})},
                     0, {}, Size{1e6, 100});
}

TEST(CoverPlanSet, AnswersFromTheClipOrTheHostAtTheirLocalTimes) {
    const auto placed = AffineTransform::translation(5, 7);
    const CoverPlanSet set({
        {{0, 10000}, true, std::nullopt, {}, clock(10000, "host")},
        {{5000, 6000}, false, "c1", placed, clock(1000, "c1")},
        {{5500, 7000}, false, "c1", {}, clock(1500, "shadow")},
        {{20000, 20000.5}, false, "c2", {}, clock(0.5, "c2")},
    });
    struct Case {
        const char* name;
        double atMs;
        std::optional<std::string> clipID;
        bool byClip;
        std::optional<std::pair<std::string, double>> expected;  // item and local time
    };
    const Case cases[] = {
        {"host", 1000, {}, false, {{"host", 1000}}},
        {"the clip wins over the host", 5500, {}, false, {{"c1", 500}}},
        {"a span's upper bound", 6000, {}, false, {{"c1", 999}}},
        {"just below the upper bound", 5999.995, {}, false, {{"c1", 999}}},
        {"the upper bound of a span shorter than a millisecond", 20000.5, {}, false, {{"c2", 0}}},
        {"outside every span", 15000, {}, false, std::nullopt},
        {"the host by clip id, outside its span", 50000, {}, true, {{"host", 9999}}},
        {"an unknown clip", 1000, "nope", true, std::nullopt},
        {"the first of two entries with one clip id", 5600, "c1", true, {{"c1", 600}}},
        {"before the clip's span", 4000, "c1", true, std::nullopt},
    };
    for (const Case& c : cases) {
        const Covers covers = c.byClip ? set.coversAtSourceMs(c.atMs, c.clipID) : set.coversAtSourceMs(c.atMs);
        if (!c.expected) {
            EXPECT_TRUE(covers.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(covers.size(), 1u) << c.name;
        EXPECT_EQ(covers[0].itemID, c.expected->first) << c.name;
        EXPECT_DOUBLE_EQ(covers[0].rect.x(), c.expected->second) << c.name;
    }
    EXPECT_EQ(set.transform("c1"), placed);
    EXPECT_TRUE(set.transform("nope").isIdentity());
    EXPECT_TRUE(set.transform(std::nullopt).isIdentity());
}

TEST(CoverPlanSet, EmptyCoversNothing) {
    EXPECT_TRUE(CoverPlanSet::empty().coversAtSourceMs(0).empty());
    EXPECT_TRUE(CoverPlanSet::empty().coversAtSourceMs(0, std::nullopt).empty());
    EXPECT_TRUE(CoverPlanSet::empty().coversAtSourceMs(0, "c").empty());
    EXPECT_TRUE(CoverPlanSet::empty().transform("c").isIdentity());
    EXPECT_TRUE(CoverPlanSet::empty().entries().empty());
}

TEST(AutoMaskExportOutcome, ReusesFilesOnlyForTheSameHiding) {
    AutoMaskSettings off;
    off.customPhrases = {"falcon"};
    off.expandPx = 3;
    off.dismissedItemIDs = {"a"};
    AutoMaskSettings on;
    on.hidesSensitiveData = true;
    on.dismissedItemIDs = {"a", "b"};
    AutoMaskSettings faces;
    faces.hidesFaces = true;

    AutoMaskSettings widerMargin = on;
    widerMargin.expandPx = 10;
    AutoMaskSettings reordered = on;
    reordered.dismissedItemIDs = {"b", "a"};
    AutoMaskSettings morePhrases = on;
    morePhrases.customPhrases = {"falcon"};

    const auto hidden = AutoMaskExportOutcome::hidden(on);
    EXPECT_TRUE(AutoMaskExportOutcome::notNeeded().canReuseFor(off));
    EXPECT_TRUE(AutoMaskExportOutcome::notNeeded().canReuseFor(AutoMaskSettings()));
    EXPECT_FALSE(AutoMaskExportOutcome::notNeeded().canReuseFor(on));
    EXPECT_FALSE(AutoMaskExportOutcome::notNeeded().canReuseFor(faces));
    EXPECT_TRUE(hidden.canReuseFor(on));
    EXPECT_FALSE(hidden.canReuseFor(widerMargin));
    EXPECT_FALSE(hidden.canReuseFor(reordered));
    EXPECT_FALSE(hidden.canReuseFor(morePhrases));
    EXPECT_FALSE(AutoMaskExportOutcome::withoutHiding().canReuseFor(off));
    EXPECT_FALSE(AutoMaskExportOutcome::withoutHiding().canReuseFor(on));

    EXPECT_TRUE(hidden.isReusable());
    EXPECT_TRUE(AutoMaskExportOutcome().isReusable());
    EXPECT_FALSE(AutoMaskExportOutcome::withoutHiding().isReusable());

    EXPECT_EQ(AutoMaskExportOutcome(), AutoMaskExportOutcome::notNeeded());
    EXPECT_EQ(hidden, AutoMaskExportOutcome::hidden(on));
    EXPECT_NE(hidden, AutoMaskExportOutcome::hidden(widerMargin));
    EXPECT_NE(AutoMaskExportOutcome::withoutHiding(), AutoMaskExportOutcome::notNeeded());
}

}  // namespace
}  // namespace tavrin
