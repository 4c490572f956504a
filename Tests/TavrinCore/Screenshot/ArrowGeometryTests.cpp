#include <gtest/gtest.h>

#include <numbers>

#include "ShotTestSupport.h"
#include "TavrinCore/Screenshot/ArcGeometry.h"
#include "TavrinCore/Screenshot/ArrowGeometry.h"
#include "TavrinCore/Screenshot/CounterGeometry.h"

namespace tavrin {
namespace {

constexpr double pi = std::numbers::pi;

QPainterPath arrowPath(ArrowStyle style, Point end, std::optional<Point> control, bool inverse = false, double t = 7) {
    return ArrowGeometry::path({0, 0}, end, control, t, style, inverse, 42);
}

TEST(ArrowGeometry, DegenerateArrowsDrawNothing) {
    for (const auto style : allCases<ArrowStyle>()) {
        EXPECT_TRUE(arrowPath(style, {0.01, 0}, std::nullopt).isEmpty());
        EXPECT_TRUE(arrowPath(style, {100, 0}, std::nullopt, false, 0).isEmpty());
        EXPECT_FALSE(arrowPath(style, {100, 0}, std::nullopt).isEmpty());
    }
}

TEST(ArrowGeometry, NearlyStraightBendsDrawStraight) {
    const QPainterPath straight = arrowPath(ArrowStyle::curved, {100, 0}, std::nullopt);
    EXPECT_EQ(arrowPath(ArrowStyle::curved, {100, 0}, Point{50, 0}), straight);
    EXPECT_EQ(arrowPath(ArrowStyle::curved, {100, 0}, Point{50, 8}), straight);
    EXPECT_NE(arrowPath(ArrowStyle::curved, {100, 0}, Point{50, 8.5}), straight);
    // Collinear beyond the segment: far from it, but no circle passes through the three points.
    EXPECT_EQ(arrowPath(ArrowStyle::curved, {100, 0}, Point{300, 0}), straight);
    EXPECT_FALSE(ArcGeometry::through({0, 0}, {1, 1e-12}, {2, 0}));
    EXPECT_FALSE(ArcGeometry::through({0, 0}, {0, 0}, {0, 0}));
}

TEST(ArrowGeometry, HeadsSitWhereTheStyleSays) {
    // Curved heads are open Vs of barbs 14.8 long (1.4 t + 5) at 45 degrees.
    const double barb = 14.8 / std::sqrt(2);
    const QPointF startBarb(barb, barb);
    const QPointF endBarb(100 - barb, barb);
    const auto hits = [](const QPainterPath& path, QPointF p) {
        QPainterPath filled = path;
        filled.setFillRule(Qt::WindingFill);
        return filled.contains(p);
    };
    const QPainterPath curved = arrowPath(ArrowStyle::curved, {100, 0}, std::nullopt);
    EXPECT_TRUE(hits(curved, endBarb));
    EXPECT_FALSE(hits(curved, startBarb));
    const QPainterPath inverse = arrowPath(ArrowStyle::curved, {100, 0}, std::nullopt, true);
    EXPECT_TRUE(hits(inverse, startBarb));
    EXPECT_FALSE(hits(inverse, endBarb));
    const QPainterPath twoHeads = arrowPath(ArrowStyle::double_, {100, 0}, std::nullopt);
    EXPECT_TRUE(hits(twoHeads, startBarb));
    EXPECT_TRUE(hits(twoHeads, endBarb));

    // A short standard arrow shrinks to its length.
    EXPECT_DOUBLE_EQ(ArrowGeometry::scale(ArrowStyle::standard, 20, 7), 20 / 50.5);
    EXPECT_DOUBLE_EQ(ArrowGeometry::scale(ArrowStyle::standard, 200, 7), 0.8 + 0.18 * 7);
    const QRectF shortBox = arrowPath(ArrowStyle::standard, {20, 0}, std::nullopt).boundingRect();
    EXPECT_LT(shortBox.right(), 21);
    EXPECT_GT(shortBox.right(), 20);
    // Fancy arrows are not stroked: the tip ends exactly at the end point.
    EXPECT_NEAR(arrowPath(ArrowStyle::fancy, {0, 100}, std::nullopt).boundingRect().bottom(), 100, 1e-9);
    const auto [head, k] = ArrowGeometry::curvedHead(30, 7);
    EXPECT_DOUBLE_EQ(head, 10);
    EXPECT_NEAR(k, 10 / 14.8, 1e-12);
    EXPECT_EQ(ArrowGeometry::curvedHead(300, 7).second, 1.0);
}

TEST(ArrowGeometry, BendPointHelpers) {
    EXPECT_DOUBLE_EQ(ArrowGeometry::distanceToSegment({5, 5}, {0, 0}, {10, 0}), 5);
    EXPECT_DOUBLE_EQ(ArrowGeometry::distanceToSegment({13, 4}, {0, 0}, {10, 0}), 5);
    EXPECT_DOUBLE_EQ(ArrowGeometry::distanceToSegment({3, 4}, {0, 0}, {0, 0}), 5);
    EXPECT_EQ(ArrowGeometry::snapControlPoint({5, 8}, {0, 0}, {10, 0}), std::nullopt);
    EXPECT_EQ(ArrowGeometry::snapControlPoint({5, 9}, {0, 0}, {10, 0}), (Point{5, 9}));
    const Point carried = ArrowGeometry::carryControlPoint({50, 20}, {0, 0}, {100, 0}, {0, 0}, {200, 0});
    EXPECT_EQ(carried, (Point{100, 40}));
}

TEST(ArcGeometry, ThroughThreePoints) {
    const auto arc = *ArcGeometry::through({0, 0}, {1, 1}, {2, 0});
    EXPECT_EQ(arc.center, (Point{1, 0}));
    EXPECT_DOUBLE_EQ(arc.radius, 1);
    EXPECT_DOUBLE_EQ(arc.startAngle, pi);
    EXPECT_DOUBLE_EQ(arc.sweep, -pi);
    EXPECT_EQ(arc.direction(), -1);
    EXPECT_DOUBLE_EQ(arc.length(), pi);
    const auto middle = arc.pointFromStart(pi / 2);
    EXPECT_NEAR(middle.x, 1, 1e-12);
    EXPECT_NEAR(middle.y, 1, 1e-12);
    const auto points = arc.points(2, 1);
    ASSERT_EQ(points.size(), 3u);
    EXPECT_NEAR(points[2].x, 2, 1e-12);
    EXPECT_NEAR(points[2].y, 0, 1e-12);
    const auto nearEnd = arc.pointBackFromEnd(pi / 2);
    EXPECT_NEAR(nearEnd.y, 1, 1e-12);

    // The mirror image turns the other way, through the lower half.
    const auto lower = *ArcGeometry::through({0, 0}, {1, -1}, {2, 0});
    EXPECT_DOUBLE_EQ(lower.sweep, pi);
    // A middle point beyond the end, counter-clockwise, sends the arc the long way round clockwise.
    const auto longWay = *ArcGeometry::through({1, 0}, {-1, 0}, {0, 1});
    EXPECT_NEAR(longWay.sweep, -1.5 * pi, 1e-12);
}

TEST(CounterGeometry, LabelsBadgesAndTextColour) {
    struct Case {
        std::int64_t number;
        CounterStyle style;
        const char* label;
    };
    const Case cases[] = {
        {0, CounterStyle::roman, "0"},
        {-3, CounterStyle::decimal, "0"},
        {12, CounterStyle::decimal, "12"},
        {4, CounterStyle::roman, "IV"},
        {1994, CounterStyle::roman, "MCMXCIV"},
        {4000, CounterStyle::roman, "MMMM"},
        {26, CounterStyle::upperLetters, "Z"},
        {27, CounterStyle::upperLetters, "AA"},
        {28, CounterStyle::upperLetters, "AB"},
        {52, CounterStyle::upperLetters, "AZ"},
        {703, CounterStyle::upperLetters, "AAA"},
        {28, CounterStyle::lowerLetters, "ab"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CounterGeometry::label(c.number, c.style), c.label) << c.number;
    }
    EXPECT_EQ(CounterGeometry::badgeRect({50, 50}, "7", 7), Rect(36, 36, 28, 28));
    EXPECT_EQ(CounterGeometry::diameter(2.25), 19);
    EXPECT_EQ(CounterGeometry::fontSize(28), 20);
    const Rect wide = CounterGeometry::badgeRect({50, 50}, "MMXXIV", 7);
    EXPECT_GT(wide.width(), 28);
    EXPECT_EQ(wide.height(), 28);
    EXPECT_EQ(wide.midX(), 50);
    EXPECT_EQ(wide.width(), std::round(wide.width()));
    EXPECT_EQ(CounterGeometry::textColor({1, 0.9, 0.1, 1}), ShotColor::black);
    EXPECT_EQ(CounterGeometry::textColor({0.05, 0.1, 0.5, 1}), ShotColor::white);
    EXPECT_DOUBLE_EQ(CounterGeometry::thicknessAfterScaling(7, 2), 21);
}

}  // namespace
}  // namespace tavrin
