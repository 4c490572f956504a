#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "TavrinCore/DesignSystem/FlowRows.h"
#include "TavrinCore/DesignSystem/HoverTracker.h"
#include "TavrinCore/DesignSystem/SegmentRow.h"
#include "TavrinCore/DesignSystem/TileLayout.h"

namespace tavrin {
namespace {

TEST(SegmentRow, WidthsShareExtraAmongTheNarrowerSegments) {
    struct Case {
        std::vector<double> ideals;
        double total;
        std::vector<double> expected;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {{60, 10, 50}, 150, {60, 40, 50}},
        {{20, 20, 20}, 90, {30, 30, 30}},
        {{30, 40}, 200, {100, 100}},
        {{30, 40}, 70, {30, 40}},   // equal to the sum
        {{30, 40}, 50, {30, 40}},   // never narrower than ideal
        {{30, 40}, nan, {30, 40}},  // not a number
        {{}, 100, {}},
        {{100, 10, 10}, 130, {100, 15, 15}},  // the widest keeps its ideal
        {{10}, 25, {25}},
    };
    for (const Case& c : cases) {
        const auto widths = SegmentRow::widths(c.ideals, c.total);
        EXPECT_EQ(widths, c.expected) << c.total;
    }
}

TEST(SegmentRow, MeasuresAndPlacesWithoutSqueezing) {
    const std::vector<Size> ideals{{60, 26}, {10, 20}, {50, 26}};
    EXPECT_EQ(SegmentRow::sizeThatFits(ideals, 150), (Size{150, 26}));
    EXPECT_EQ(SegmentRow::sizeThatFits(ideals, 80), (Size{120, 26}));  // overflows rather than squeezes
    EXPECT_EQ(SegmentRow::sizeThatFits(ideals, std::nullopt), (Size{120, 26}));
    EXPECT_EQ(SegmentRow::sizeThatFits(ideals, std::numeric_limits<double>::infinity()), (Size{120, 26}));
    EXPECT_EQ(SegmentRow::sizeThatFits({}, 300), (Size{300, 0}));
    EXPECT_EQ(SegmentRow::sizeThatFits({}, std::nullopt), (Size{0, 0}));

    const auto frames = SegmentRow::place(ideals, Rect(3, 3, 150, 26));
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0], Rect(3, 3, 60, 26));
    EXPECT_EQ(frames[1], Rect(63, 3, 40, 26));
    EXPECT_EQ(frames[2], Rect(103, 3, 50, 26));
}

TEST(FlowRows, WrapsLikeWordsAndCentresEachRow) {
    const std::vector<Size> chips{{40, 20}, {50, 20}, {60, 20}};
    const auto rows = FlowRows::arrange(chips, 100, 6);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], (FlowRows::Row{{0, 1}, 96, 20}));
    EXPECT_EQ(rows[1], (FlowRows::Row{{2}, 60, 20}));
    EXPECT_EQ(FlowRows::sizeThatFits(chips, 100, 6), (Size{96, 46}));
    // Open width: one row with the gaps.
    EXPECT_EQ(FlowRows::sizeThatFits(chips, std::nullopt, 6), (Size{162, 20}));
    // Exactly fitting stays; one point less wraps.
    EXPECT_EQ(FlowRows::arrange(chips, 162, 6).size(), 1u);
    EXPECT_EQ(FlowRows::arrange(chips, 161, 6).size(), 2u);
    EXPECT_TRUE(FlowRows::arrange({}, 100, 6).empty());
    EXPECT_EQ(FlowRows::sizeThatFits({}, 100, 6), (Size{0, 0}));

    // A child wider than the width sits alone at its full width and the next starts a new row.
    const std::vector<Size> wide{{30, 10}, {150, 30}, {20, 10}};
    const auto wideRows = FlowRows::arrange(wide, 100, 6);
    ASSERT_EQ(wideRows.size(), 3u);
    EXPECT_EQ(wideRows[1].indices, std::vector<int>{1});
    EXPECT_EQ(FlowRows::sizeThatFits(wide, 100, 6), (Size{150, 62}));

    const std::vector<Size> mixed{{20, 10}, {20, 30}, {20, 20}};
    const auto frames = FlowRows::place(mixed, Rect(5, 7, 100, 100), 4);
    EXPECT_EQ(frames[0], Rect(5, 17, 20, 10));
    EXPECT_EQ(frames[1], Rect(29, 7, 20, 30));
    EXPECT_EQ(frames[2], Rect(53, 12, 20, 20));
}

TEST(TileLayout, RatioOutlinesAndCaptionChoice) {
    struct Case {
        double width, height;
        Size expected;
    };
    const Case cases[] = {
        {16, 9, {18, 10.125}}, {9, 16, {10.125, 18}}, {1, 1, {18, 18}}, {0.5, 0.25, {9, 4.5}}, {4, 3, {18, 13.5}},
    };
    for (const Case& c : cases) {
        const Size outline = TileLayout::ratioOutline(c.width, c.height);
        EXPECT_DOUBLE_EQ(outline.width, c.expected.width) << c.width << ":" << c.height;
        EXPECT_DOUBLE_EQ(outline.height, c.expected.height) << c.width << ":" << c.height;
    }

    const std::vector<std::string> values{"a", "b", "b", "c"};
    using Opt = std::optional<std::string>;
    EXPECT_EQ(TileLayout::captioned<std::string>(values, Opt("c"), Opt("a")), 3u);  // hover wins
    EXPECT_EQ(TileLayout::captioned<std::string>(values, std::nullopt, Opt("b")), 1u);  // the first match
    EXPECT_EQ(TileLayout::captioned<std::string>(values, std::nullopt, Opt("z")), std::nullopt);
    EXPECT_EQ(TileLayout::captioned<std::string>(values, Opt("z"), Opt("a")), std::nullopt);
}

TEST(HoverTracker, LeaveClearsOnlyTheElementItNames) {
    for (const bool enterFirst : {true, false}) {
        HoverTracker<int> hover;
        hover.enter(1);
        if (enterFirst) {
            hover.enter(2);
            hover.leave(1);
        } else {
            hover.leave(1);
            hover.enter(2);
        }
        EXPECT_EQ(hover.hovered, 2);
        hover.leave(2);
        EXPECT_FALSE(hover.hovered);
    }
}

}  // namespace
}  // namespace tavrin
