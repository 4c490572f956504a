#include <gtest/gtest.h>

#include <limits>
#include <random>

#include "ModelTestSupport.h"
#include "Support/TimelineFixtures.h"
#include "TavrinCore/Model/TrackRanges.h"

namespace tavrin {
namespace {

using testing::clip;

using testing::makeSlice;
using testing::makeZoom;
using Zooms = std::vector<ZoomRange>;
using Range = std::optional<ClosedRange>;

TEST(TrackRanges, FindsFreeRangesByTheTable) {
    const SourceSpans spans(10'000, {clip("c", 60'000, 5'000)});
    const TrackRanges overlapping{100, 3000, true};
    struct Case {
        const char* name;
        TrackRanges rules;
        Zooms items;
        double timeMs;
        double lengthMs;
        const SourceSpans* spans;
        Range at;          // freeRangeAt
        Range startingAt;  // freeRangeStartingAt
        double durationMs = 10'000;
    };
    const Case cases[] = {
        {"empty track", TrackRanges::zooms, {}, 1000, 3000, nullptr, ClosedRange{1000, 4000}, ClosedRange{1000, 4000}},
        {"cut at the duration and pulled back",
         TrackRanges::zooms,
         {},
         9000,
         3000,
         nullptr,
         ClosedRange{7000, 10000},
         ClosedRange{9000, 10000}},
        {"strictly inside an item",
         TrackRanges::zooms,
         {makeZoom(1000, 2000)},
         1500,
         3000,
         nullptr,
         std::nullopt,
         std::nullopt},
        {"at an item's start",
         TrackRanges::zooms,
         {makeZoom(1000, 2000)},
         1000,
         3000,
         nullptr,
         ClosedRange{0, 1000},
         std::nullopt},
        {"at an item's end, room after it",
         TrackRanges::zooms,
         {makeZoom(1000, 2000)},
         2000,
         3000,
         nullptr,
         ClosedRange{2000, 5000},
         ClosedRange{2000, 5000}},
        {"adjacent items leave no room",
         TrackRanges::zooms,
         {makeZoom(1000, 2000), makeZoom(2000, 3000)},
         2000,
         3000,
         nullptr,
         std::nullopt,
         std::nullopt},
        {"a gap shorter than the length gives the whole gap",
         TrackRanges::zooms,
         {makeZoom(0, 1000), makeZoom(2500, 3000)},
         1200,
         3000,
         nullptr,
         ClosedRange{1000, 2500},
         ClosedRange{1200, 2500}},
        {"a gap below the minimum",
         TrackRanges::layouts,
         {makeZoom(0, 1000), makeZoom(1400, 3000)},
         1200,
         3000,
         nullptr,
         std::nullopt,
         std::nullopt},
        {"exactly the minimum",
         TrackRanges::layouts,
         {makeZoom(0, 1000), makeZoom(1500, 3000)},
         1000,
         3000,
         nullptr,
         ClosedRange{1000, 1500},
         ClosedRange{1000, 1500}},
        {"neighbours found in start order, not list order",
         TrackRanges::zooms,
         {makeZoom(5000, 6000), makeZoom(0, 1000), makeZoom(3000, 3500)},
         4000,
         3000,
         nullptr,
         ClosedRange{3500, 5000},
         ClosedRange{4000, 5000}},
        {"overlapping items: the previous one is the last by start",
         TrackRanges::zooms,
         {makeZoom(0, 3000), makeZoom(500, 1000)},
         3000,
         500,
         nullptr,
         ClosedRange{3000, 3500},
         ClosedRange{3000, 3500}},
        {"a clip's span bounds the room",
         TrackRanges::zooms,
         {},
         64'000,
         3000,
         &spans,
         ClosedRange{62'000, 65'000},
         ClosedRange{64'000, 65'000},
         100'000},
        {"a time on the host is bounded by the host's end",
         TrackRanges::zooms,
         {},
         9500,
         3000,
         &spans,
         ClosedRange{7000, 10'000},
         ClosedRange{9500, 10'000}},
        {"a time in the gap after the host is bounded by the host",
         TrackRanges::zooms,
         {},
         20'000,
         3000,
         &spans,
         ClosedRange{7000, 10'000},
         std::nullopt,
         100'000},
        {"at a clip's base",
         TrackRanges::zooms,
         {makeZoom(9000, 10'000)},
         60'000,
         3000,
         &spans,
         ClosedRange{60'000, 63'000},
         ClosedRange{60'000, 63'000},
         100'000},
        {"overlap allowed: items never block",
         overlapping,
         {makeZoom(1000, 2000), makeZoom(1500, 5000)},
         1500,
         3000,
         nullptr,
         ClosedRange{1500, 4500},
         ClosedRange{1500, 4500}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.rules.freeRangeAt(c.timeMs, c.lengthMs, c.items, c.durationMs, c.spans), c.at);
        EXPECT_EQ(c.rules.freeRangeStartingAt(c.timeMs, c.lengthMs, c.items, c.durationMs, c.spans), c.startingAt);
    }
}

// The index's searches give the neighbours the rules define, for any items: overlapping, inverted, empty.
TEST(TrackRanges, IndexAgreesWithTheDefinitions) {
    std::mt19937 random(11);
    std::uniform_int_distribution<int> step(0, 8);
    for (int round = 0; round < 200; ++round) {
        Zooms items;
        const int count = round % 15;
        for (int i = 0; i < count; ++i) {
            const double start = 100.0 * step(random);
            const double end = start + 100.0 * (step(random) - (round % 4 == 0 ? 2 : 0));
            items.push_back(makeZoom(start, end, std::to_string(i)));
        }
        const TrackIndex index(items);
        const Zooms sorted = TrackRanges::sorted(items);
        for (double t = -50; t <= 1700; t += 50) {
            bool contains = false;
            for (const auto& item : items) {
                contains = contains || (item.sourceStartMs < t && t < item.sourceEndMs);
            }
            std::optional<std::string> previous;
            std::optional<std::string> next;
            for (const auto& item : sorted) {
                if (item.sourceEndMs <= t) {
                    previous = item.id;
                }
                if (!next && item.sourceStartMs >= t) {
                    next = item.id;
                }
            }
            const auto name = [&](std::optional<std::size_t> position) {
                return position ? std::optional(items[*position].id) : std::nullopt;
            };
            ASSERT_EQ(index.anyContains(t), contains) << "round " << round << " at " << t;
            ASSERT_EQ(name(index.previous(t)), previous) << "round " << round << " at " << t;
            ASSERT_EQ(name(index.next(t)), next) << "round " << round << " at " << t;
        }
    }
}

TEST(TrackRanges, InsertableRangeOnClickAndDrag) {
    const TimelineMap map({makeSlice(0, 20'000)});
    const auto insertable = [&](ClosedRange wanted, std::optional<ClosedRange> anchor, const Zooms& items) {
        return TrackRanges::zooms.insertableRange(wanted, anchor, items, map, 20'000, nullptr);
    };
    // A room of 2000 ms is taken whole; 80 ms is too little.
    EXPECT_EQ(insertable({1000, 4000}, std::nullopt, {makeZoom(0, 1000), makeZoom(3000, 4000)}),
              (ClosedRange{1000, 3000}));
    EXPECT_EQ(insertable({1000, 4000}, std::nullopt, {makeZoom(0, 1000), makeZoom(1080, 4000)}), std::nullopt);
    // A wanted range running past the next item ends at its start, 3000 ms of playback long.
    EXPECT_EQ(insertable({4000, 7000}, std::nullopt, {makeZoom(0, 1000), makeZoom(6000, 7000)}),
              (ClosedRange{3000, 6000}));
    EXPECT_EQ(insertable({2000, 5000}, std::nullopt, {makeZoom(0, 1000), makeZoom(6000, 7000)}),
              (ClosedRange{2000, 5000}));
    // Dragging from an anchor keeps to the room.
    EXPECT_EQ(insertable({2000, 9000}, ClosedRange{2000, 5000}, {makeZoom(0, 1000), makeZoom(6000, 7000)}),
              (ClosedRange{2000, 6000}));
    EXPECT_EQ(insertable({2000, 2050}, ClosedRange{2000, 5000}, {}), std::nullopt);
    EXPECT_EQ(insertable({1500, 2000}, std::nullopt, {makeZoom(1000, 3000)}), std::nullopt);

    // The room is measured in playback: at half speed 1000 ms of source are 2000 ms of output.
    const TimelineMap slow({makeSlice(0, 10'000, 2)});
    EXPECT_EQ(TrackRanges::zooms.insertableRange({1000, 9000}, std::nullopt, Zooms{makeZoom(2500, 3000)}, slow, 10'000,
                                                 nullptr),
              (ClosedRange{1000, 2500}));
    EXPECT_EQ(TrackRanges::zooms.insertableRange({3000, 9000}, std::nullopt, Zooms{makeZoom(5000, 6000)}, slow, 10'000,
                                                 nullptr),
              (ClosedRange{3500, 5000}));

    // With clips, the clip of the time bounds the room and a wanted start outside it moves to the room's start.
    const SourceSpans spans(10'000, {clip("c", 60'000, 5'000)});
    const TimelineMap clipMap({makeSlice(0, 10'000), makeSlice(61'000, 64'000)});
    EXPECT_EQ(
        TrackRanges::zooms.insertableRange({62'000, 68'000}, std::nullopt, Zooms{}, clipMap, spans.extentMs(), &spans),
        (ClosedRange{61'000, 64'000}));
}

TEST(TrackRanges, LimitsResizingAndDrags) {
    // The first 1000 ms of source are cut away.
    const TimelineMap map({makeSlice(1000, 10'000)});
    const Zooms items = {makeZoom(6000, 7000, "b"), makeZoom(2000, 3000, "a"), makeZoom(8000, 8100, "c")};
    const TrackRanges& rules = TrackRanges::zooms;

    EXPECT_EQ(rules.limits("a", items, map, 10'000, nullptr), (TrackRanges::Limits{1000, 6000}));
    EXPECT_EQ(rules.limits("b", items, map, 10'000, nullptr), (TrackRanges::Limits{3000, 8000}));
    EXPECT_EQ(rules.limits("c", items, map, 10'000, nullptr), (TrackRanges::Limits{7000, 10'000}));
    EXPECT_EQ(rules.limits("x", items, map, 10'000, nullptr), std::nullopt);

    EXPECT_EQ(rules.canResize("a", items, map, 10'000, nullptr), (TrackRanges::ResizableEdges{true, true}));
    EXPECT_EQ(rules.canResize("x", items, map, 10'000, nullptr), (TrackRanges::ResizableEdges{false, false}));
    const Zooms tight = {makeZoom(1000, 1100, "t"), makeZoom(1100, 2000)};
    EXPECT_EQ(rules.canResize("t", tight, map, 10'000, nullptr), (TrackRanges::ResizableEdges{false, false}));
    // An edge in cut-away source cannot be dragged.
    EXPECT_EQ(rules.canResize("o", Zooms{makeZoom(500, 3000, "o")}, map, 10'000, nullptr),
              (TrackRanges::ResizableEdges{false, true}));

    // Resizing stops at the neighbour, and at the minimum without growing past the old edge.
    EXPECT_EQ(rules.changedRange({2000, 6500}, "a", items, map, 10'000, nullptr), (ClosedRange{2000, 6000}));
    EXPECT_EQ(rules.changedRange({2000, 2050}, "a", items, map, 10'000, nullptr), (ClosedRange{2000, 2100}));
    EXPECT_EQ(rules.changedRange({2970, 3000}, "a", items, map, 10'000, nullptr), (ClosedRange{2900, 3000}));
    // An end within the tolerance makes it a resize, but the too-short rule compares exactly.
    EXPECT_EQ(rules.changedRange({2970, 3000.005}, "a", items, map, 10'000, nullptr), std::nullopt);
    EXPECT_EQ(rules.changedRange({8000, 8050}, "c", items, map, 10'000, nullptr), (ClosedRange{8000, 8100}));
    // Moving into a neighbour places the item against it with its length kept; touching, it stays.
    EXPECT_EQ(rules.changedRange({5500, 6500}, "a", items, map, 10'000, nullptr), (ClosedRange{5000, 6000}));
    EXPECT_EQ(rules.changedRange({500, 1500}, "a", items, map, 10'000, nullptr), (ClosedRange{1000, 2000}));
    EXPECT_EQ(rules.changedRange({4000, 5000}, "a", items, map, 10'000, nullptr), (ClosedRange{4000, 5000}));
    const Zooms touching = {makeZoom(5000, 6000, "a"), makeZoom(6000, 7000)};
    EXPECT_EQ(rules.changedRange({5500, 6500}, "a", touching, map, 10'000, nullptr), (ClosedRange{5000, 6000}));
}

TEST(TrackRanges, MovesResizesAndSurvivors) {
    const TimelineMap map({makeSlice(1000, 3000), makeSlice(5000, 6000, 2)});
    EXPECT_EQ(map.durationMs(), 4000);
    EXPECT_EQ(TrackRanges::moved({1500, 2000}, -5000, map), (ClosedRange{1000, 1500}));
    EXPECT_EQ(TrackRanges::moved({1500, 2000}, 5000, map), (ClosedRange{5750, 6000}));
    EXPECT_EQ(TrackRanges::moved({2500, 5500}, 600, map), (ClosedRange{5050, 5800}));
    // An edge that is not played moves by source milliseconds, and only forwards.
    EXPECT_EQ(TrackRanges::moved({4000, 5500}, 100, map), (ClosedRange{4100, 5550}));
    EXPECT_EQ(TrackRanges::moved({4000, 5500}, -100, map), (ClosedRange{4000, 5500}));
    EXPECT_EQ(TrackRanges::resized({1500, 2000}, true, -2000, map), (ClosedRange{1000, 2000}));
    EXPECT_EQ(TrackRanges::resized({1500, 2000}, false, 1400, map), (ClosedRange{1500, 5200}));

    const std::vector<Slice> slices = {makeSlice(0, 1000), makeSlice(5000, 6000)};
    const Zooms zooms = {makeZoom(500, 2000, "partly"), makeZoom(2000, 3000, "cut"), makeZoom(4000, 7000, "spans"),
                         makeZoom(6000, 6500, "touches")};
    std::vector<std::string> kept;
    for (const auto& zoom : TrackRanges::removeNonPresent(zooms, slices)) {
        kept.push_back(zoom.id);
    }
    EXPECT_EQ(kept, (std::vector<std::string>{"partly", "touches"}));

    const auto shrunk = TrackRanges::zoomsShrunkToPresent(zooms, slices);
    ASSERT_EQ(shrunk.size(), 3u);
    EXPECT_EQ(shrunk[0], zooms[0]);
    EXPECT_EQ(shrunk[1].id, "spans");
    EXPECT_EQ(shrunk[1].sourceStartMs, 5000);
    EXPECT_EQ(shrunk[1].sourceEndMs, 6000);
    EXPECT_EQ(shrunk[1].zoom, 2);
}

TEST(TrackRanges, ClipOfATime) {
    const SourceSpans spans(10'000, {clip("c", 60'000, 5'000), clip("d", 70'000, 5'000)});
    const TimelineMap map({makeSlice(1000, 2000), makeSlice(3000, 4000), makeSlice(61'000, 62'000),
                           makeSlice(63'000, 64'500), makeSlice(71'000, 72'000), makeSlice(8000, 9000)});
    EXPECT_EQ(TrackRanges::clipContaining(1500, map, spans), (ClosedRange{1000, 4000}));
    EXPECT_EQ(TrackRanges::clipContaining(63'000, map, spans), (ClosedRange{61'000, 64'500}));
    EXPECT_EQ(TrackRanges::clipContaining(8500, map, spans), (ClosedRange{8000, 9000}));
    EXPECT_EQ(TrackRanges::clipContaining(64'800, map, spans), (ClosedRange{60'000, 65'000}));
    EXPECT_EQ(TrackRanges::clipContaining(66'000, map, spans), (ClosedRange{0, 10'000}));
    // A run that plays its source backwards covers everything it plays.
    const TimelineMap backwards({makeSlice(3000, 4000), makeSlice(1000, 2000)});
    EXPECT_EQ(TrackRanges::clipContaining(1500, backwards, SourceSpans::single(10'000)), (ClosedRange{1000, 4000}));
}

}  // namespace
}  // namespace tavrin
