#include <gtest/gtest.h>

#include "ShotTestSupport.h"
#include "TavrinCore/Screenshot/RedactParameters.h"
#include "TavrinCore/Screenshot/ShapeGeometry.h"
#include "TavrinCore/Screenshot/SnapRules.h"

namespace tavrin {
namespace {

TEST(ShapeGeometry, CornerRadii) {
    EXPECT_EQ(ShapeGeometry::filledRectangleRadius({8, 30}), 2);
    EXPECT_EQ(ShapeGeometry::filledRectangleRadius({4, 100}), 0);
    EXPECT_EQ(ShapeGeometry::filledRectangleRadius({-20, 20}), 5);
    // A square-cornered shape reaches its corner; a rounded one does not.
    EXPECT_TRUE(ShapeGeometry::filledRectangle(Rect(0, 0, 4, 100)).contains(QPointF(0.05, 0.05)));
    EXPECT_FALSE(ShapeGeometry::filledRectangle(Rect(0, 0, 8, 30)).contains(QPointF(0.1, 0.1)));

    const auto cornerGap = [](double side) {
        const QPainterPath spot = ShapeGeometry::spotlight(Rect(0, 0, side, side), SpotlightShape::roundedRect);
        // The distance along the diagonal from the corner to the rounded edge is r × (1 − 1/√2).
        double t = 0;
        while (!spot.contains(QPointF(t, t))) {
            t += 0.001;
        }
        return t * std::sqrt(2) / (std::sqrt(2) - 1);
    };
    EXPECT_NEAR(cornerGap(30), 7.5, 0.05);
    EXPECT_NEAR(cornerGap(31), 10, 0.05);
    EXPECT_TRUE(ShapeGeometry::spotlight(Rect(0, 0, 40, 40), SpotlightShape::rectangle).contains(QPointF(0.01, 0.01)));
    EXPECT_FALSE(ShapeGeometry::spotlight(Rect(0, 0, 40, 40), SpotlightShape::ellipse).contains(QPointF(2, 2)));
}

TEST(ShapeGeometry, SpotlightDimLeavesMergedHoles) {
    const std::vector<QPainterPath> holes{ShapeGeometry::spotlight(Rect(10, 10, 40, 40), SpotlightShape::rectangle),
                                          ShapeGeometry::spotlight(Rect(30, 30, 40, 40), SpotlightShape::rectangle)};
    const QPainterPath dim = ShapeGeometry::spotlightDim(Rect(0, 0, 100, 100), holes);
    EXPECT_EQ(dim.fillRule(), Qt::OddEvenFill);
    EXPECT_TRUE(dim.contains(QPointF(5, 5)));
    EXPECT_TRUE(dim.contains(QPointF(-5000, 5)));
    EXPECT_FALSE(dim.contains(QPointF(20, 20)));
    EXPECT_FALSE(dim.contains(QPointF(40, 40)));  // in both holes: still lit
    EXPECT_TRUE(ShapeGeometry::spotlightDim(Rect(0, 0, 100, 100), {}).contains(QPointF(40, 40)));
}

TEST(RedactParameters, Table) {
    struct Case {
        double intensity, v, pixelate, smooth, hexagon, secure;
    };
    const Case cases[] = {
        {1, 3, 6, 7, 9, 10}, {10, 10, 20, 14, 19, 19}, {20, 20, 40, 24, 32, 33}, {30, 40, 60, 44, 59, 59}};
    for (const auto& c : cases) {
        EXPECT_EQ(RedactParameters::blurV(c.intensity), c.v) << c.intensity;
        EXPECT_EQ(RedactParameters::pixelateScale(c.intensity, 2), c.pixelate) << c.intensity;
        EXPECT_EQ(RedactParameters::smoothRadius(c.intensity, 2), c.smooth) << c.intensity;
        EXPECT_EQ(RedactParameters::secureHexScale(c.intensity, 2), c.hexagon) << c.intensity;
        EXPECT_EQ(RedactParameters::secureBlurRadius(c.intensity, 2), c.secure) << c.intensity;
    }
    EXPECT_EQ(RedactParameters::blurV(20.5), 22);
    EXPECT_EQ(RedactParameters::pixelateScale(3.5, 1.5), 5.25);
}

TEST(SnapRules, RatiosAnglesAndEdges) {
    EXPECT_EQ(SnapRules::keepRatio({0, 0}, {30, -5}, {0, 9}), (Point{30, -5}));
    EXPECT_EQ(SnapRules::keepRatio({0, 0}, {32, -5}, {16, 9}), (Point{32, -18}));
    EXPECT_EQ(SnapRules::keepRatio({0, 0}, {-10, 90}, {16, 9}), (Point{-160, 90}));
    EXPECT_EQ(SnapRules::squareCorner({10, 10}, {10, 0}), (Point{20, 0}));
    EXPECT_EQ(SnapRules::snapAngle({1, 1}, {1, 1}), (Point{1, 1}));
    const Point snapped = SnapRules::snapAngle({0, 0}, {10, 1});
    EXPECT_NEAR(snapped.x, std::hypot(10, 1), 1e-12);
    EXPECT_NEAR(snapped.y, 0, 1e-12);
    // Exactly between two directions (22.5°) goes to the larger angle.
    const Point between = SnapRules::snapAngle({0, 0}, {std::cos(M_PI / 8), std::sin(M_PI / 8)});
    EXPECT_NEAR(between.x, between.y, 1e-9);

    // Within the threshold of both edges of a narrow bounding box: the minimum edge wins.
    EXPECT_EQ(SnapRules::snapRect(Rect(3, 50, 10, 10), Rect(0, 0, 16, 200), false, false), Rect(0, 50, 10, 10));
    EXPECT_EQ(SnapRules::snapRect(Rect(85, 50, 10, 10), Rect(0, 0, 100, 200), false, false), Rect(90, 50, 10, 10));
    EXPECT_EQ(SnapRules::snapRect(Rect(85, 50, 10, 10), Rect(0, 0, 100, 200), true, false), Rect(85, 50, 10, 10));
    EXPECT_EQ(SnapRules::snapRect(Rect(48, 96, 10, 10), Rect(0, 0, 100, 200), false, true), Rect(45, 95, 10, 10));
    EXPECT_EQ(SnapRules::snapRect(Rect(48, 96, 10, 10), Rect(0, 0, 100, 200), false, false), Rect(48, 96, 10, 10));
    EXPECT_EQ(SnapRules::snapPoint({4, 196}, Rect(0, 0, 100, 200), true), (Point{0, 200}));
    EXPECT_EQ(SnapRules::snapPoint({5, 50}, Rect(0, 0, 100, 200), true), (Point{5, 50}));
}

}  // namespace
}  // namespace tavrin
