#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "TavrinCore/Controls/SizePresets.h"
#include "TavrinCore/Controls/ToolWheelGeometry.h"

namespace tavrin {
namespace {

constexpr double pi = std::numbers::pi;
using Wheel = ToolWheelGeometry;

TEST(ToolWheelGeometry, PetalsAndLabelsAlongTheArc) {
    EXPECT_NEAR(Wheel::centerAngle(0, 4, Wheel::Arc::top()), 7 * pi / 8, 1e-12);
    EXPECT_NEAR(Wheel::centerAngle(3, 4, Wheel::Arc::top()), pi / 8, 1e-12);
    const Point center{300, 200};
    const Point label = Wheel::labelPosition(0, 4, Wheel::Arc::top(), center);
    EXPECT_NEAR(std::hypot(label.x - center.x, label.y - center.y), 84.08, 1e-9);
    EXPECT_LT(label.x, center.x);
    EXPECT_LT(label.y, center.y) << "upper left, y down";

    EXPECT_NEAR(Wheel::centerAngle(0, 3, Wheel::Arc::full(3)), pi, 1e-12);
    EXPECT_NEAR(Wheel::centerAngle(0, 4, Wheel::Arc::full(4)), pi / 2, 1e-12);
    EXPECT_NEAR(Wheel::Arc::full(1).start, 3 * pi / 2, 1e-12);
    EXPECT_NEAR(Wheel::centerAngle(0, 1, Wheel::Arc::full(1)), pi / 2, 1e-12);
    EXPECT_NEAR(Wheel::Arc::full(0).start, 3 * pi / 2, 1e-12);
    EXPECT_TRUE(Wheel::Arc::full(5).isFullCircle());
    EXPECT_FALSE(Wheel::Arc::top().isFullCircle());
    EXPECT_EQ(Wheel::petal(1, 0, Wheel::Arc::right()), (Wheel::Petal{pi / 2 - 1.5 * pi, pi, 4, 48.64, 119.52}));
    EXPECT_NEAR(Wheel::fanBackdropSideMargin, 4.4, 1e-12);
}

TEST(ToolWheelGeometry, HitTestsTheRing) {
    const Point c{0, 0};
    const auto above = [&](double r, double angle) { return Wheel::point(c, r, angle); };
    struct Case {
        Point p;
        int count;
        Wheel::Arc arc;
        std::optional<int> expected;
    };
    const Case cases[] = {
        {above(48, pi / 2), 4, Wheel::Arc::top(), std::nullopt},
        {above(120, pi / 2), 4, Wheel::Arc::top(), std::nullopt},
        {above(48.64, pi / 2 + 0.01), 4, Wheel::Arc::top(), 1},
        {above(119.52, pi / 2 - 0.01), 4, Wheel::Arc::top(), 2},
        {above(80, pi / 2), 0, Wheel::Arc::top(), std::nullopt},
        {above(80, -pi / 2), 4, Wheel::Arc::top(), std::nullopt},
        {above(80, 0), 4, Wheel::Arc::top(), 3},       // exactly the arc's end
        {above(80, pi), 4, Wheel::Arc::top(), 0},      // exactly its start
        {above(80, 0.999 * pi), 4, Wheel::Arc::top(), 0},
        {above(80, -pi / 4), 2, Wheel::Arc::right(), 1},
        {above(80, pi * 0.75), 2, Wheel::Arc::right(), std::nullopt},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(Wheel::petalIndex(k.p, c, k.count, k.arc), k.expected) << k.p.x << "," << k.p.y;
    }
    // On a full circle every point of the ring finds a petal.
    for (int step = 0; step < 72; ++step) {
        const double angle = step * pi / 36;
        for (const double r : {48.7, 80.0, 119.5}) {
            EXPECT_TRUE(Wheel::petalIndex(above(r, angle), c, 5, Wheel::Arc::full(5)).has_value()) << angle;
        }
    }
}

TEST(ToolWheelGeometry, PetalPathsLeaveAnEvenGap) {
    const Point c{200, 200};
    const Wheel::Arc arc = Wheel::Arc::top();
    const QPainterPath first = Wheel::path(Wheel::petal(0, 4, arc), c);
    const QPainterPath second = Wheel::path(Wheel::petal(1, 4, arc), c);
    // The shared edge ray lies in the middle of a 4-point gap: 1.5 points to either side is inside neither petal,
    // 2.5 points to either side inside one of them.
    const double ray = 3 * pi / 4;
    for (const double r : {70.0, 90.0}) {
        const Point onRay = Wheel::point(c, r, ray);
        const QPointF p(onRay.x, onRay.y);
        EXPECT_FALSE(first.contains(p));
        EXPECT_FALSE(second.contains(p));
        const QPointF normal(std::cos(ray + pi / 2), -std::sin(ray + pi / 2));
        EXPECT_TRUE(first.contains(p - 2.5 * normal) || first.contains(p + 2.5 * normal));
        EXPECT_TRUE(second.contains(p - 2.5 * normal) || second.contains(p + 2.5 * normal));
        EXPECT_FALSE(first.contains(p - 1.5 * normal) || first.contains(p + 1.5 * normal));
    }
    const QRectF bounds = first.boundingRect();
    EXPECT_LE(bounds.left(), c.x - 100);
    EXPECT_GE(bounds.bottom(), c.y - 48.64 * std::sin(3 * pi / 4) - 2);

    // Without inner radius the petal closes through the centre.
    const QPainterPath wedge = Wheel::path({pi / 2, pi / 3, 4, 0, 100}, c);
    EXPECT_TRUE(wedge.contains(QPointF(c.x, c.y - 5)));
    EXPECT_TRUE(wedge.contains(QPointF(c.x, c.y - 95)));

    // The backdrop reaches 4.4 points past the arc's end rays.
    const QPainterPath backdrop =
        Wheel::fanBackdropPath(c, Wheel::backdropInnerRadius, Wheel::backdropOuterRadius, arc);
    EXPECT_TRUE(backdrop.contains(QPointF(c.x - 80, c.y + 4.0)));
    EXPECT_FALSE(backdrop.contains(QPointF(c.x - 80, c.y + 4.8)));
    EXPECT_TRUE(backdrop.contains(QPointF(c.x, c.y - 125)));
    EXPECT_FALSE(backdrop.contains(QPointF(c.x, c.y - 41)));
}

TEST(ToolWheelGeometry, RingPaths) {
    const Point c{0, 0};
    const QPainterPath ring = Wheel::ringPath(c, 40, 100, Wheel::Arc::full(4));
    EXPECT_FALSE(ring.contains(QPointF(0, 0)));
    EXPECT_TRUE(ring.contains(QPointF(70, 0)));
    EXPECT_TRUE(ring.contains(QPointF(0, 70)));
    const QPainterPath disc = Wheel::ringPath(c, 0, 100, Wheel::Arc::full(4));
    EXPECT_TRUE(disc.contains(QPointF(1, 1)));
    const QPainterPath pie = Wheel::ringPath(c, 0, 100, Wheel::Arc::top());
    EXPECT_TRUE(pie.contains(QPointF(1, -1)));
    EXPECT_FALSE(pie.contains(QPointF(1, 1)));
    const QPainterPath band = Wheel::ringPath(c, 40, 100, Wheel::Arc::top());
    EXPECT_FALSE(band.contains(QPointF(0, -20)));
    EXPECT_TRUE(band.contains(QPointF(0, -70)));
    EXPECT_FALSE(band.contains(QPointF(0, 70)));
}

TEST(SizePresets, FitFitsAndPlace) {
    EXPECT_EQ(SizePresets::fit({16, 9}, {1440, 900}), (Size{1440, 810}));
    EXPECT_EQ(SizePresets::fit({9, 16}, {1440, 900}), (Size{506, 900}));
    EXPECT_EQ(SizePresets::fit({4, 3}, {0, 0}), (Size{1, 1}));
    EXPECT_EQ(SizePresets::fit({1, 1}, {-10, 50}), (Size{1, 1}));
    EXPECT_TRUE(SizePresets::fits({1920, 1080}, {1920, 1080}));
    EXPECT_FALSE(SizePresets::fits({1920, 1080}, {1919, 1080}));

    const Rect screen(0, 0, 1440, 900);
    struct Case {
        Size size;
        Point around;
        Rect bounds;
        Rect expected;
    };
    const Case cases[] = {
        {{1280, 720}, {100, 100}, screen, Rect(0, 0, 1280, 720)},
        {{1280, 720}, {1400, 880}, screen, Rect(160, 180, 1280, 720)},
        {{3000, 2000}, {700, 20}, screen, screen},
        {{0, 0}, {10.4, 10.4}, screen, Rect(9, 9, 2, 2)},
        {{-40, 100}, {-500, 450}, screen, Rect(0, 400, 1, 100)},
        {{800, 600}, {0, 0}, Rect(-1920, 100, 1920, 1080), Rect(-800, 100, 800, 600)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SizePresets::place(c.size, c.around, c.bounds), c.expected) << c.size.width;
    }
}

TEST(SizePresets, GroupsInMenuOrder) {
    std::vector<std::string> titles;
    for (const SizePresetGroup& group : SizePresets::groups()) {
        titles.push_back(group.title);
        for (const Size& size : group.sizes) {
            EXPECT_EQ(size.width * group.ratio.height, size.height * group.ratio.width) << group.title;
        }
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"16:9 Landscape", "16:10", "4:3", "1:1 Square", "9:16 Portrait"}));
    EXPECT_EQ(SizePresets::groups()[1].sizes.size(), 8u);
    EXPECT_EQ(SizePresets::groups()[2].sizes.back(), (Size{1600, 1200}));
    EXPECT_EQ(SizePresets::common(), (std::vector<Size>{{1280, 720}, {1920, 1080}, {2560, 1440}}));
}

}  // namespace
}  // namespace tavrin
