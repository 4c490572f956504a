#include <gtest/gtest.h>

#include <cmath>

#include "TavrinCore/Controls/HoverTipPlacement.h"
#include "TavrinCore/Controls/ToastLayout.h"
#include "TavrinCore/Controls/ToolFanRules.h"
#include "TavrinCore/Controls/ZoomPadGeometry.h"

namespace tavrin {
namespace {

TEST(HoverTipPlacement, PlacesBesideTheControlFlipsAndClamps) {
    const Rect screen(0, 0, 1000, 800);
    const Size tip{60, 20};
    const Rect anchor(100, 100, 40, 20);  // y upward
    struct Case {
        Rect anchor;
        TipEdge edge;
        Rect visible;
        Point expected;
    };
    const Case cases[] = {
        {anchor, TipEdge::bottom, screen, {90, 74}},
        {anchor, TipEdge::top, screen, {90, 126}},
        {anchor, TipEdge::leading, screen, {34, 100}},
        {anchor, TipEdge::trailing, screen, {146, 100}},
        {{100, 770, 40, 20}, TipEdge::top, screen, {90, 744}},          // no room above: below
        {{0, 100, 20, 20}, TipEdge::leading, screen, {26, 100}},        // no room left: right
        {{0, 100, 20, 20}, TipEdge::bottom, screen, {0, 74}},           // neither side fits sideways: clamped
        {{100, 10, 40, 30}, TipEdge::top, {0, 0, 1000, 50}, {90, 30}},  // neither fits: top, pushed inside
        {anchor, TipEdge::bottom, {0, 0, 50, 50}, {-10, 30}},           // wider than the screen: ends at its right
    };
    for (const Case& c : cases) {
        const Size size = c.visible.width() == 50 ? Size{60, 20} : tip;
        EXPECT_EQ(HoverTipPlacement::origin(size, c.anchor, c.edge, c.visible), c.expected)
            << c.anchor.x() << "," << c.anchor.y();
    }
    EXPECT_TRUE(HoverTipPlacement::showsAtOnce(false, 0.39));
    EXPECT_FALSE(HoverTipPlacement::showsAtOnce(false, 0.4));
    EXPECT_TRUE(HoverTipPlacement::showsAtOnce(true, 9));
}

TEST(ToastLayout, CentresUnderTheTopOfTheVisibleFrame) {
    const Rect visible(0, 0, 1440, 875);
    EXPECT_EQ(ToastLayout::cardRect({380, 60}, visible), Rect(530, 807, 380, 60));
    EXPECT_EQ(ToastLayout::targetFrame({380, 60}, visible), Rect(498, 775, 444, 124));
    EXPECT_EQ(ToastLayout::cardRect({380, 60}, {1, 0, 1440, 875}).x(), 531);  // 530.5 rounds away from zero
    EXPECT_EQ(ToastLayout::startFrame(Rect(498, 775, 444, 124), false), Rect(498, 845, 444, 124));
    EXPECT_EQ(ToastLayout::startFrame(Rect(498, 775, 444, 124), true), Rect(498, 775, 444, 124));
}

TEST(ZoomPadGeometry, FitsThePictureAndProposesTargets) {
    EXPECT_EQ(ZoomPadGeometry::shownRegion(std::nullopt), Rect(0, 0, 1, 1));
    const Rect widened = ZoomPadGeometry::shownRegion(Rect(0.8, -0.1, 0.4, 0.4));
    EXPECT_EQ(widened.x(), 0);
    EXPECT_EQ(widened.y(), -0.1);
    EXPECT_DOUBLE_EQ(widened.width(), 1.2);
    EXPECT_DOUBLE_EQ(widened.height(), 1.1);
    EXPECT_DOUBLE_EQ(ZoomPadGeometry::aspectRatio({0, 0, 1, 1}, {1600, 900}), 16.0 / 9);
    EXPECT_EQ(ZoomPadGeometry::aspectRatio({0, 0, 1, 1}, {1600, 0}), 1);
    // 1600 × 900 into 320 × 200: scale 0.2, 320 × 180, 10 points from the top.
    const Rect f = ZoomPadGeometry::fit({0, 0, 1, 1}, {1600, 900}, {320, 200});
    EXPECT_EQ(f, Rect(0, 10, 320, 180));
    EXPECT_EQ(ZoomPadGeometry::fit({0, 0, 1, 1}, {0, 900}, {320, 200}), Rect::zero());
    EXPECT_EQ(ZoomPadGeometry::padRect({0, 0, 1, 1}, {0, 0, 1, 1}, f), f);
    EXPECT_EQ(ZoomPadGeometry::padRect({0.25, 0.5, 0.5, 0.5}, {0, 0, 1, 1}, f), Rect(80, 100, 160, 90));
    // A window beyond the content: the shown region 1.25 wide maps the picture to 0.8 of the fitted width.
    EXPECT_EQ(ZoomPadGeometry::padRect({0, 0, 1, 1}, {0, 0, 1.25, 1}, {0, 0, 500, 200}), Rect(0, 0, 400, 200));
    EXPECT_EQ(ZoomPadGeometry::padRect({0, 0, 1, 1}, {0, 0, 0, 1}, f), Rect::zero());
    EXPECT_EQ(ZoomPadGeometry::handleCenter({0.5, 0.5}, f), (Point{160, 100}));

    EXPECT_FALSE(ZoomPadGeometry::dimsAround(std::nullopt));
    EXPECT_FALSE(ZoomPadGeometry::dimsAround(Rect(0, 0, 1, 1)));
    EXPECT_TRUE(ZoomPadGeometry::dimsAround(Rect(0, 0.25, 1, 0.5)));

    const auto p = ZoomPadGeometry::dragProposal({0.5, 0.5}, 8, 0, {0, 0, 160, 90});
    ASSERT_TRUE(p);
    EXPECT_DOUBLE_EQ(p->target.x, 0.55);
    EXPECT_DOUBLE_EQ(p->tolerance.width, 0.05);
    EXPECT_DOUBLE_EQ(p->tolerance.height, 8.0 / 90);
    EXPECT_FALSE(ZoomPadGeometry::dragProposal({0.5, 0.5}, 8, 0, {0, 0, 0, 90}));

    const Point t{0.5, 0.02};
    EXPECT_EQ(ZoomPadGeometry::actionTarget("Move left", t), (Point{0.45, 0.02}));
    EXPECT_EQ(ZoomPadGeometry::actionTarget("Move right", t), (Point{0.55, 0.02}));
    EXPECT_NEAR(ZoomPadGeometry::actionTarget("Move up", t)->y, -0.03, 1e-15);  // never clamped
    EXPECT_NEAR(ZoomPadGeometry::actionTarget("Move down", t)->y, 0.07, 1e-15);
    EXPECT_EQ(ZoomPadGeometry::actionTarget("Center", t), (Point{0.5, 0.5}));
    EXPECT_EQ(ZoomPadGeometry::actionTarget("Jump", t), std::nullopt);
}

TEST(ToolFanRules, OpensInsideTheControlEdgeFacingTheArc) {
    const Rect control(100, 100, 60, 40);  // y upward, centre (130, 120)
    const Point top = ToolFanRules::fanCenter(control, ToolWheelGeometry::Arc::top());
    EXPECT_NEAR(top.x, 130, 1e-9);
    EXPECT_NEAR(top.y, 120 + 20 - 24.32, 1e-9);
    const Point right = ToolFanRules::fanCenter(control, ToolWheelGeometry::Arc::right());
    EXPECT_NEAR(right.x, 130 + 30 - 24.32, 1e-9);
    EXPECT_NEAR(right.y, 120, 1e-9);
    const Size o = ToolFanRules::origin(control, {130, 115.68});
    EXPECT_NEAR(o.width, 0, 1e-9);
    EXPECT_NEAR(o.height, -4.32, 1e-9);  // the control's centre is above the fan centre in the view
}

TEST(ToolFanRules, KeepOpenRegion) {
    const auto arc = ToolWheelGeometry::Arc::top();
    const auto at = [](double r, double a) { return ToolWheelGeometry::point(ToolFanRules::center, r, a); };
    struct Case {
        Point p;
        bool open;
    };
    const Case cases[] = {
        {at(20, -M_PI / 2), true},   // the centre disc, even below the fan
        {at(50, -M_PI / 2), false},  // below, outside the disc
        {at(130, M_PI / 2), true},   // over a petal
        {at(153.92, M_PI / 2), true},  {at(153.93, M_PI / 2), false},
        {at(100, M_PI + 0.27), true},                           // 27 points of arc past the start
        {at(100, M_PI + 0.29), false}, {at(100, -0.27), true},  // past the end
        {at(100, -0.29), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ToolFanRules::keepsOpen(c.p, arc), c.open) << c.p.x << "," << c.p.y;
    }
    ToolFanRules::OutsideClock clock;
    EXPECT_FALSE(clock.update(false, 1.0));
    EXPECT_FALSE(clock.update(false, 1.11));
    EXPECT_FALSE(clock.update(true, 1.115));  // back inside: the count starts afresh
    EXPECT_FALSE(clock.update(false, 1.2));
    EXPECT_FALSE(clock.update(false, 1.31));
    EXPECT_TRUE(clock.update(false, 1.32));
}

TEST(ToolFanRules, SizesAndNameTag) {
    EXPECT_EQ(ToolFanRules::sizes(ToolFanRules::Phase::expanded),
              (ToolFanRules::Sizes{4, 48.64, 119.52, 42.24, 125.92, 0}));
    // Closing: 0.6 of the expanded radii, gaps kept.
    const auto closing = ToolFanRules::sizes(ToolFanRules::Phase::closing);
    EXPECT_NEAR(closing.petalInner, 0.6 * 48.64, 1e-12);
    EXPECT_NEAR(closing.petalOuter, 0.6 * 119.52, 1e-12);
    EXPECT_NEAR(closing.ringInner, 0.6 * 42.24, 1e-12);
    EXPECT_NEAR(closing.ringOuter, 0.6 * 125.92, 1e-12);
    EXPECT_EQ(closing.petalGap, 4);
    EXPECT_EQ(closing.offsetScale, 0.4);
    EXPECT_EQ(ToolFanRules::sizes(ToolFanRules::Phase::collapsed), (ToolFanRules::Sizes{0, 0, 20, 0, 20, 1}));

    const Point up = ToolFanRules::nameTagCenter(M_PI / 2, {80, 20});
    EXPECT_NEAR(up.x, 280, 1e-9);
    EXPECT_NEAR(up.y, 280 - 131.92 - 10, 1e-9);
    const Point side = ToolFanRules::nameTagCenter(M_PI, {80, 20});
    EXPECT_NEAR(side.x, 280 - 131.92 - 40, 1e-9);
    EXPECT_NEAR(side.y, 280, 1e-9);
    // One item takes the whole arc.
    for (const double a : {M_PI - 0.01, M_PI / 2, 0.01}) {
        EXPECT_EQ(ToolWheelGeometry::petalIndex(ToolWheelGeometry::point(ToolFanRules::center, 100, a),
                                                ToolFanRules::center, 1, ToolWheelGeometry::Arc::top()),
                  0);
    }
}

}  // namespace
}  // namespace tavrin
