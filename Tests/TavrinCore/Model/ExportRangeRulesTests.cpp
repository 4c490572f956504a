#include <gtest/gtest.h>

#include "Support/TimelineFixtures.h"
#include "TavrinCore/Model/ExportRange.h"
#include "TavrinCore/Model/TimelineMap.h"

namespace tavrin {
namespace {

using testing::makeSlice;
using Edge = ExportRange::Edge;
using Range = std::optional<ExportRange>;

// 10 s of output: source 0...4000 at output 0...4000, source 6000...12000 at output 4000...10000.
const TimelineMap map({makeSlice(0, 4000), makeSlice(6000, 12'000)});

TEST(ExportRangeRules, PlaybackRanges) {
    EXPECT_EQ(ExportRange(1000.0, 8000.0).playbackRangeIn(map), (ClosedRange{1000, 6000}));
    EXPECT_EQ(ExportRange().playbackRangeIn(map), (ClosedRange{0, 10'000}));
    EXPECT_EQ(ExportRange(1000.0, 1200.0).playbackRangeIn(map), (ClosedRange{1000, 1200}));
    EXPECT_EQ(ExportRange(1000.0, 1199.9).playbackRangeIn(map), std::nullopt);
    EXPECT_EQ(ExportRange(3000.0, 1000.0).playbackRangeIn(map), std::nullopt);
    // Edges in cut-away source take their cut positions.
    EXPECT_EQ(ExportRange(5000.0, std::nullopt).playbackRangeIn(map), (ClosedRange{4000, 10'000}));
    EXPECT_EQ(ExportRange(-50.0, 20'000.0).playbackRangeIn(map), (ClosedRange{0, 10'000}));
    // After a reordering the slice ending last before an edge is found by source, not by play order.
    const TimelineMap reordered({makeSlice(6000, 12'000), makeSlice(0, 4000)});
    EXPECT_EQ(ExportRange(3000.0, 5000.0).playbackRangeIn(reordered), (ClosedRange{9000, 10'000}));
    EXPECT_EQ(ExportRange(100.0, 200.0).playbackRangeIn(TimelineMap(std::vector<Slice>{})), std::nullopt);
}

TEST(ExportRangeRules, MarkingEdges) {
    struct Case {
        const char* name;
        Edge edge;
        double atOutputMs;
        Range current;
        Range expected;
    };
    const Range valid = ExportRange(1000.0, 8000.0);  // output 1000...6000
    const Case cases[] = {
        {"start with no range", Edge::start, 2000, std::nullopt, ExportRange(2000.0, std::nullopt)},
        {"start at the very beginning with no range", Edge::start, 0.3, std::nullopt, std::nullopt},
        {"start with no room after it", Edge::start, 9900, valid, valid},
        {"start with no room and no range", Edge::start, 9900, std::nullopt, std::nullopt},
        {"start at the beginning keeps the end", Edge::start, 0.3, valid, ExportRange(std::nullopt, 8000.0)},
        {"start at the beginning without an end", Edge::start, 0.3, ExportRange(1000.0, std::nullopt), std::nullopt},
        {"start moves inside", Edge::start, 4500, valid, ExportRange(6500.0, 8000.0)},
        {"start too close to the end drops the end", Edge::start, 5850, valid, ExportRange(7850.0, std::nullopt)},
        {"end before 200 ms", Edge::end, 150, valid, valid},
        {"end keeps the start", Edge::end, 5000, valid, ExportRange(1000.0, 7000.0)},
        {"end too close to the start drops it", Edge::end, 1100, valid, ExportRange(std::nullopt, 1100.0)},
        {"end at the timeline's end without a start", Edge::end, 9999.6, std::nullopt, std::nullopt},
        {"end at the timeline's end keeps the start", Edge::end, 9999.6, valid, ExportRange(1000.0, std::nullopt)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ExportRange::marking(c.edge, c.atOutputMs, c.current, map), c.expected);
    }
}

TEST(ExportRangeRules, DraggingAndSliding) {
    const ExportRange range(1000.0, 8000.0);  // output 1000...6000
    EXPECT_EQ(range.movingEdge(Edge::end, 500, map), ExportRange(1000.0, 1200.0));
    EXPECT_EQ(range.movingEdge(Edge::start, 9000, map), ExportRange(7800.0, 8000.0));
    EXPECT_EQ(range.movingEdge(Edge::end, 12'000, map), ExportRange(1000.0, std::nullopt));
    EXPECT_EQ(ExportRange(std::nullopt, 8000.0).movingEdge(Edge::end, 12'000, map), std::nullopt);
    EXPECT_EQ(ExportRange(std::nullopt, 8000.0).movingEdge(Edge::start, -40, map), ExportRange(std::nullopt, 8000.0));
    EXPECT_EQ(ExportRange(1000.0, std::nullopt).movingEdge(Edge::start, 0.4, map), std::nullopt);
    const ExportRange tooShort(1000.0, 1100.0);
    EXPECT_EQ(tooShort.movingEdge(Edge::end, 5000, map), tooShort);

    const ExportRange twoSeconds(1000.0, 3000.0);
    EXPECT_EQ(twoSeconds.sliding(-500, map), ExportRange(std::nullopt, 2000.0));
    EXPECT_EQ(twoSeconds.sliding(9000, map), ExportRange(10'000.0, std::nullopt));
    EXPECT_EQ(twoSeconds.sliding(3000, map), ExportRange(3000.0, 7000.0));
    EXPECT_EQ(ExportRange().sliding(3000, map), ExportRange());

    // A range that became shorter than the minimum in the new order is removed; one already too short stays.
    const TimelineMap reordered({makeSlice(6000, 12'000), makeSlice(0, 4000)});
    EXPECT_EQ(ExportRange(3000.0, 7000.0).keptAfterReorder(map, reordered), std::nullopt);
    EXPECT_EQ(tooShort.keptAfterReorder(map, reordered), tooShort);
    EXPECT_EQ(ExportRange(1000.0, 3000.0).keptAfterReorder(map, reordered), ExportRange(1000.0, 3000.0));
}

TEST(ExportRangeRules, PlaybackHelpers) {
    const ClosedRange span{2000, 5000};
    EXPECT_EQ(ExportRange::playbackRun(4995, span, 10'000), (ExportRange::PlaybackRun{2000, true}));
    EXPECT_EQ(ExportRange::playbackRun(1992, span, 10'000), (ExportRange::PlaybackRun{1992, true}));
    EXPECT_EQ(ExportRange::playbackRun(1989, span, 10'000), (ExportRange::PlaybackRun{1989, false}));
    EXPECT_EQ(ExportRange::playbackRun(9995, std::nullopt, 10'000), (ExportRange::PlaybackRun{0, false}));
    EXPECT_EQ(ExportRange::playbackRun(9989, std::nullopt, 10'000), (ExportRange::PlaybackRun{9989, false}));

    EXPECT_EQ(ExportRange::goToTarget(Edge::end, 5010, span, 10'000), 5000);
    EXPECT_EQ(ExportRange::goToTarget(Edge::end, 5011, span, 10'000), 10'000);
    EXPECT_EQ(ExportRange::goToTarget(Edge::start, 3000, span, 10'000), 2000);
    EXPECT_EQ(ExportRange::goToTarget(Edge::start, 3000, std::nullopt, 10'000), 0);
}

}  // namespace
}  // namespace tavrin
