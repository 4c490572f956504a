#include <gtest/gtest.h>

#include "ShotTestSupport.h"
#include "TavrinCore/Screenshot/DrawSmoother.h"
#include "TavrinCore/Screenshot/HandDrawnArrow.h"
#include "TavrinCore/Screenshot/HandDrawnLine.h"
#include "TavrinCore/Screenshot/HighlighterGeometry.h"
#include "TavrinCore/Screenshot/ShapeGeometry.h"
#include "TavrinCore/Screenshot/VariableWidthStroke.h"

namespace tavrin {
namespace {

TEST(HandDrawnArrow, RandomsFollowSplitMix64) {
    const auto r = HandDrawnArrow::randoms(0);
    EXPECT_DOUBLE_EQ(r[0], static_cast<double>(0xE220A8397B1DCDAFULL >> 11) * 0x1.0p-53);
    EXPECT_DOUBLE_EQ(r[1], static_cast<double>(0x6E789E6AA1B965F4ULL >> 11) * 0x1.0p-53);
    EXPECT_EQ(HandDrawnArrow::randoms(7), HandDrawnArrow::randoms(7));
    EXPECT_NE(HandDrawnArrow::randoms(7), HandDrawnArrow::randoms(8));
    for (const double value : HandDrawnArrow::randoms(~0ULL)) {
        EXPECT_GE(value, 0);
        EXPECT_LT(value, 1);
    }
}

TEST(HandDrawnArrow, SameSeedSameOutline) {
    const auto a = HandDrawnArrow::path({0, 0}, {300, 50}, std::nullopt, 7, 99);
    EXPECT_EQ(a, HandDrawnArrow::path({0, 0}, {300, 50}, std::nullopt, 7, 99));
    EXPECT_NE(a, HandDrawnArrow::path({0, 0}, {300, 50}, std::nullopt, 7, 100));
    EXPECT_TRUE(HandDrawnArrow::path({0, 0}, {0.5, 0}, std::nullopt, 7, 99).isEmpty());
    // A curved shaft follows the arc through the bend point.
    const auto curved = HandDrawnArrow::path({0, 0}, {300, 0}, Point{150, 80}, 7, 99);
    EXPECT_GT(curved.boundingRect().bottom(), 70);
    EXPECT_LT(a.boundingRect().bottom(), 70);
}

TEST(HandDrawnArrow, EveryShortArrowKeepsAShaft) {
    for (std::uint64_t seed = 0; seed < 40; ++seed) {
        QPainterPath arrow = HandDrawnArrow::path({0, 0}, {3, 0}, std::nullopt, 7, seed);
        arrow.setFillRule(Qt::WindingFill);
        EXPECT_TRUE(arrow.contains(QPointF(0.05, 0))) << seed;
        EXPECT_TRUE(arrow.contains(QPointF(2.95, 0))) << seed;
    }
    EXPECT_DOUBLE_EQ(HandDrawnArrow::width(7, 30), 2);
    EXPECT_DOUBLE_EQ(HandDrawnArrow::headLength(4, 100), 2 * 20 * 0.5);
    EXPECT_DOUBLE_EQ(HandDrawnArrow::headLength(4, 1020), 2 * 20 * 1.25);
    EXPECT_DOUBLE_EQ(HandDrawnArrow::ease(HandDrawnArrow::Ease::pinched, 0.4), 0.5);
    EXPECT_DOUBLE_EQ(HandDrawnArrow::ease(HandDrawnArrow::Ease::pinched, 0.9), 0.5);
}

TEST(HandDrawnLine, ShortLinesArePlainSegments) {
    EXPECT_EQ(HandDrawnLine::path({0, 0}, {0.5, 0}, 4, 1), ShapeGeometry::line({0, 0}, {0.5, 0}, 4));
    const auto line = HandDrawnLine::path({0, 0}, {200, 0}, 4, 1);
    EXPECT_NE(line, ShapeGeometry::line({0, 0}, {200, 0}, 4));
    EXPECT_NEAR(line.boundingRect().left(), -0.8 * 4 / 2 - 0.4 * 4 / 2, 1.5);
}

TEST(VariableWidthStroke, FractionsAndOutline) {
    EXPECT_EQ(VariableWidthStroke::arcLengthFractions({{0, 0}, {1, 0}, {4, 0}}), (std::vector<double>{0, 0.25, 1}));
    EXPECT_EQ(VariableWidthStroke::arcLengthFractions({{3, 3}}), (std::vector<double>{0}));
    EXPECT_EQ(VariableWidthStroke::arcLengthFractions({{3, 3}, {3, 3}}), (std::vector<double>{0, 0}));
    QPainterPath outline = VariableWidthStroke::outline({{0, 0}, {100, 0}}, {2, 10});
    EXPECT_TRUE(outline.contains(QPointF(50, 0)));
    EXPECT_TRUE(outline.contains(QPointF(99, 4.5)));
    EXPECT_FALSE(outline.contains(QPointF(1, 2)));
    // A polyline that doubles back on itself stays filled where it overlaps.
    outline = VariableWidthStroke::outline({{0, 0}, {100, 0}, {0, 1}}, {6, 6, 6});
    EXPECT_TRUE(outline.contains(QPointF(50, 0.5)));
}

TEST(HighlighterGeometry, BandsAndSimplification) {
    const std::vector<Point> wobbly{{0, 0}, {25, 0.2}, {50, -0.2}, {75, 0.1}, {100, 0}};
    EXPECT_EQ(HighlighterGeometry::simplify(wobbly, 0.5), (std::vector<Point>{{0, 0}, {100, 0}}));
    EXPECT_EQ(HighlighterGeometry::simplify(wobbly, 0.15), wobbly);
    EXPECT_EQ(HighlighterGeometry::simplify({{0, 0}, {5, 5}}, 0.5).size(), 2u);

    EXPECT_TRUE(HighlighterGeometry::outline(ShotPath(), {0, 0}, 10).isEmpty());
    ShotPath path;
    for (const auto& p : wobbly) {
        path.elements.push_back(path.elements.empty() ? ShotPathElement::move(p) : ShotPathElement::line(p));
    }
    const QRectF band = HighlighterGeometry::outline(path, {0, 100}, 10).boundingRect();
    EXPECT_NEAR(band.left(), -5, 0.01);
    EXPECT_NEAR(band.right(), 105, 0.01);
    EXPECT_NEAR(band.top(), 90, 0.01);
    EXPECT_NEAR(band.bottom(), 110, 0.01);

    // Curves flatten into eight samples each; closes add nothing.
    const ShotPath curve(
        {ShotPathElement::move({0, 0}), ShotPathElement::quad({5, 10}, {10, 0}), ShotPathElement::close()});
    const auto points = HighlighterGeometry::flattened(curve, {1, 1});
    ASSERT_EQ(points.size(), 9u);
    EXPECT_EQ(points[4], (Point{6, 6}));
    EXPECT_EQ(points[8], (Point{11, 1}));
}

TEST(DrawSmoother, ShiftLockAndSmoothing) {
    DrawSmoother locked(false);
    locked.add({0, 0}, true);
    locked.add({10, 3}, true);
    locked.add({20, -2}, true);
    EXPECT_FALSE(locked.lockedHorizontal);
    locked.add({30, 8}, true);
    EXPECT_EQ(locked.lockedHorizontal, true);
    EXPECT_EQ(locked.points.back(), (Point{30, -2}));
    locked.add({31, 40}, false);
    EXPECT_FALSE(locked.lockedHorizontal);
    EXPECT_EQ(locked.points.back(), (Point{31, 40}));

    DrawSmoother smooth(true);
    smooth.add({0, 0}, false);
    smooth.add({5, -5}, false);
    EXPECT_EQ(smooth.points.size(), 1u);
    for (const Point p : {Point{10, 0}, Point{20, 5}, Point{30, 0}}) {
        smooth.add(p, false);
    }
    const QPainterPath four = smooth.path();
    for (int i = 0; i < four.elementCount(); ++i) {
        EXPECT_NE(four.elementAt(i).type, QPainterPath::CurveToElement);
    }
    smooth.add({40, 5}, false);
    EXPECT_EQ(smooth.path().elementAt(1).type, QPainterPath::CurveToElement);

    DrawSmoother single(true);
    EXPECT_TRUE(single.path().isEmpty());
    single.add({7, 7}, false);
    const QPainterPath dot = single.path();
    EXPECT_EQ(dot.currentPosition(), QPointF(7, 7));
    EXPECT_TRUE(ShapeGeometry::stroked(dot, 4).contains(QPointF(8.5, 7)));
    DrawSmoother two(true);
    two.add({0, 0}, false);
    two.add({50, 0}, false);
    EXPECT_EQ(two.path().elementCount(), 2);
}

}  // namespace
}  // namespace tavrin
