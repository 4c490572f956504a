#include <gtest/gtest.h>

#include "TavrinCore/QuickAccess/QuickAccessLayout.h"

namespace tavrin {
namespace {

using Layout = QuickAccessLayout;

TEST(QuickAccessLayout, CardSizes) {
    struct Case {
        Size content;
        int sizeIndex;
        Size expected;
    };
    const Case cases[] = {
        {{1920, 1080}, -1, {168, 95}},  {{1920, 1080}, 9, {308, 173}}, {{1920, 1080}, 2, {224, 126}},
        {{1080, 1920}, 2, {224, 358}},  {{4000, 100}, 2, {224, 112}},  {{0, 0}, 2, {224, 126}},
        {{-100, 50}, 0, {168, 95}},     {{100, 0}, 4, {308, 173}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Layout::cardSize(c.content, c.sizeIndex), c.expected) << c.content.width << " " << c.sizeIndex;
    }
}

TEST(QuickAccessLayout, ColumnFramesOnEitherEdge) {
    const Rect area(0, 0, 1440, 875);
    const std::vector<Size> two = {{224, 126}, {224, 126}};
    EXPECT_EQ(Layout::frames(two, area, false), (std::vector<Rect>{Rect(1176, 40, 224, 126), Rect(1176, 178, 224, 126)}));
    EXPECT_EQ(Layout::frames(two, Rect(-1440, 25, 1440, 875), true),
              (std::vector<Rect>{Rect(-1400, 65, 224, 126), Rect(-1400, 203, 224, 126)}));
    EXPECT_TRUE(Layout::frames({}, area, true).empty());
}

TEST(QuickAccessLayout, StackTallerThanTheScreenFoldsIntoTheDeck) {
    const Rect area(0, 0, 1440, 500);
    // Cards at 40...166, 178...304 and 316...442 fit below 460; the fourth and later fold behind the third.
    const std::vector<Size> sizes(6, Size{224, 126});
    const std::vector<QuickAccessPlacement> placed = Layout::placements(sizes, area, false);
    ASSERT_EQ(placed.size(), 6u);
    const Rect last(1176, 316, 224, 126);
    EXPECT_EQ(placed[2], (QuickAccessPlacement{last, QuickAccessSlot::column()}));
    const double scales[] = {0.93, 0.86, 0.86};
    const double peeks[] = {8, 16, 16};
    for (int depth = 1; depth <= 3; ++depth) {
        const QuickAccessPlacement& card = placed[2 + depth];
        EXPECT_EQ(card.slot, QuickAccessSlot::deck(depth));
        EXPECT_NEAR(card.frame.width(), 224 * scales[depth - 1], 1e-9);
        EXPECT_NEAR(card.frame.height(), 126 * scales[depth - 1], 1e-9);
        EXPECT_NEAR(card.frame.midX(), last.midX(), 1e-9);
        EXPECT_NEAR(card.frame.maxY(), last.maxY() + peeks[depth - 1], 1e-9);
        EXPECT_EQ(card.slot.isShown(), depth < 3);
    }
    EXPECT_EQ(placed[5].frame, placed[4].frame);
    EXPECT_TRUE(placed[0].slot.isShown());

    // A first card that does not fit is still shown in the column; the rest fold behind it.
    const std::vector<QuickAccessPlacement> cramped = Layout::placements({{224, 358}, {224, 126}}, Rect(0, 0, 800, 300), true);
    EXPECT_EQ(cramped[0], (QuickAccessPlacement{Rect(40, 40, 224, 358), QuickAccessSlot::column()}));
    EXPECT_EQ(cramped[1].slot, QuickAccessSlot::deck(1));
    EXPECT_TRUE(Layout::placements({}, area, true).empty());
}

TEST(QuickAccessLayout, HidingTheStack) {
    EXPECT_EQ(Layout::hiddenOffset({}, Rect(0, 25, 1440, 875)), 0);
    const std::vector<QuickAccessPlacement> placed = {
        {Rect(0, 65, 224, 300), QuickAccessSlot::column()},
        {Rect(0, 377, 224, 123), QuickAccessSlot::column()},
        {Rect(8, 300, 208, 190), QuickAccessSlot::deck(1)},
    };
    EXPECT_EQ(Layout::hiddenOffset(placed, Rect(0, 25, 1440, 875)), -475);
    EXPECT_EQ(Layout::hiddenTab(Rect(1176, 40, 224, 126), Rect(0, 25, 1440, 875)), Rect(1184, 13, 208, 42));

    struct Drag {
        double dx, dy;
        QuickAccessDragIntent intent;
    };
    const Drag drags[] = {
        {3, -4, QuickAccessDragIntent::undecided}, {0, 6, QuickAccessDragIntent::undecided},
        {2, -20, QuickAccessDragIntent::hide},     {10, -15, QuickAccessDragIntent::dragFile},
        {10, -20, QuickAccessDragIntent::dragFile}, {0, 20, QuickAccessDragIntent::dragFile},
        {-30, 0, QuickAccessDragIntent::dragFile},
    };
    for (const Drag& d : drags) {
        EXPECT_EQ(Layout::dragIntent(d.dx, d.dy), d.intent) << d.dx << "," << d.dy;
    }
    EXPECT_EQ(Layout::verticalSwipe(3, true), -3);
    EXPECT_EQ(Layout::verticalSwipe(3, false), 3);
}

}  // namespace
}  // namespace tavrin
