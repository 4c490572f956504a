#include <gtest/gtest.h>

#include <random>

#include <QPolygonF>

#include "ShotTestSupport.h"
#include "TavrinCore/Screenshot/ShotEditing.h"
#include "TavrinCore/Screenshot/ShotObject.h"

namespace tavrin {
namespace {

constexpr double tolerance = 6;

ShotObject spanning(ShotObjectKind kind, Point start, Point end, double thickness = 4) {
    ShotObject object(QUuid::createUuid(), kind);
    object.startPoint = start;
    object.endPoint = end;
    object.thickness = thickness;
    return object;
}

ShotObject pen(ShotObjectKind kind, double thickness) {
    ShotObject object(QUuid::createUuid(), kind);
    object.bezierPath = ShotPath({ShotPathElement::move({0, 0}), ShotPathElement::line({100, 0})});
    object.position = Point{10, 10};
    object.thickness = thickness;
    return object;
}

TEST(ShotObjectGeometry, HitTestingStopsAtTheTolerance) {
    struct Case {
        const char* name;
        ShotObject object;
        Point inside;
        Point outside;
    };
    ShotObject text = ShotObject::makeText("Hello", {0, 100}, ShotColor::black, TextStyle::standard, 30, 200);
    const Rect textBounds = text.bounds();
    ShotObject arrow = ShotObject::arrow({0, 0}, {200, 0}, ShotColor::black, 7, ArrowStyle::standard, false);
    const double tip = arrow.bounds().maxX();
    const std::vector<Case> cases{
        {"rectangle edge", spanning(ShotObjectKind::rectangle, {0, 0}, {100, 100}), {-7.95, 50}, {-8.05, 50}},
        {"ellipse edge", spanning(ShotObjectKind::ellipse, {0, 0}, {100, 100}), {50 + 57.8, 50}, {50 + 58.2, 50}},
        {"line side", spanning(ShotObjectKind::line, {0, 0}, {100, 0}), {50, 7.95}, {50, 8.05}},
        {"line end cap", spanning(ShotObjectKind::line, {0, 0}, {100, 0}), {107.9, 0}, {108.1, 0}},
        {"arrow tip", arrow, {tip + 5.9, 0}, {tip + 6.1, 0}},
        {"freehand side", pen(ShotObjectKind::draw, 4), {50, 17.95}, {50, 18.05}},
        {"highlighter side", pen(ShotObjectKind::drawHighlight, 10), {50, 25.9}, {50, 26.1}},
        {"text right edge",
         text,
         {textBounds.maxX() + 5.99, textBounds.midY()},
         {textBounds.maxX() + 6, textBounds.midY()}},
        {"counter left edge",
         ShotObject::counter({50, 50}, 1, ShotColor::black, 7, CounterStyle::decimal),
         {30, 50},
         {29.99, 50}},
        {"counter right edge",
         ShotObject::counter({50, 50}, 1, ShotColor::black, 7, CounterStyle::decimal),
         {69.99, 50},
         {70, 50}},
        {"redaction", spanning(ShotObjectKind::pixelate, {0, 0}, {100, 50}), {-6, 25}, {-6.01, 25}},
        {"spotlight", spanning(ShotObjectKind::spotlight, {0, 0}, {100, 50}), {105.99, 25}, {106, 25}},
        {"filled rectangle", spanning(ShotObjectKind::filledRectangle, {0, 0}, {100, 50}), {50, 55.99}, {50, 56}},
        {"image", spanning(ShotObjectKind::image, {0, 0}, {100, 50}), {50, -6}, {50, -6.01}},
        {"loupe", ShotObject::loupe({50, 50}, 50, 2), {50 + 56, 50}, {50 + 56.01, 50}},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(c.object.hitTest(c.inside, tolerance)) << c.name;
        EXPECT_FALSE(c.object.hitTest(c.outside, tolerance)) << c.name;
    }
    EXPECT_FALSE(spanning(ShotObjectKind::line, {0, 0}, {100, 100}).hitTest({30, 70}, tolerance));
}

TEST(ShotObjectGeometry, HollowShapesAreHitOnlyNearTheirStroke) {
    // The outline of a hollow shape is its stroke of width t; a point hits when that band holds it, or when the band
    // stroked with twice the tolerance does: within t / 2 + tolerance of the edge. Here t = 4 and tolerance 6.
    ShotPath square({ShotPathElement::move({0, 0}), ShotPathElement::line({100, 0}), ShotPathElement::line({100, 100}),
                     ShotPathElement::line({0, 100}), ShotPathElement::close()});
    const ShotObject closedDrawing = ShotObject::draw(square, ShotColor::black, 4, false);
    const struct {
        const char* name;
        ShotObject object;
        Point point;
        bool hit;
    } rows[]{
        {"rectangle centre", spanning(ShotObjectKind::rectangle, {0, 0}, {100, 100}), {50, 50}, false},
        {"rectangle, 7.9 inside the bottom edge",
         spanning(ShotObjectKind::rectangle, {0, 0}, {100, 100}),
         {50, 7.9},
         true},
        {"rectangle, 8.1 inside the bottom edge",
         spanning(ShotObjectKind::rectangle, {0, 0}, {100, 100}),
         {50, 8.1},
         false},
        {"rectangle, on the band", spanning(ShotObjectKind::rectangle, {0, 0}, {100, 100}), {100, 50}, true},
        {"ellipse centre", spanning(ShotObjectKind::ellipse, {0, 0}, {100, 100}), {50, 50}, false},
        {"ellipse, 7.5 inside the edge", spanning(ShotObjectKind::ellipse, {0, 0}, {100, 100}), {50 + 42.5, 50}, true},
        {"ellipse, 8.5 inside the edge", spanning(ShotObjectKind::ellipse, {0, 0}, {100, 100}), {50 + 41.5, 50}, false},
        {"closed drawing centre", closedDrawing, {50, 50}, false},
        {"closed drawing edge", closedDrawing, {0, 50}, true},
        {"filled rectangle centre", spanning(ShotObjectKind::filledRectangle, {0, 0}, {100, 100}), {50, 50}, true},
        {"redaction centre", spanning(ShotObjectKind::pixelate, {0, 0}, {100, 100}), {50, 50}, true},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(row.object.hitTest(row.point, tolerance), row.hit) << row.name;
    }

    // A click inside an empty rectangle selects what lies under it.
    ShotDocument document;
    const ShotObject redaction = spanning(ShotObjectKind::pixelate, {0, 0}, {100, 100});
    const ShotObject frame = spanning(ShotObjectKind::rectangle, {0, 0}, {100, 100});
    document.objects = {redaction, frame};
    EXPECT_EQ(ShotEditing::topObject({50, 50}, document, tolerance), redaction.id);
    EXPECT_EQ(ShotEditing::topObject({2, 50}, document, tolerance), frame.id);
    document.objects = {frame};
    EXPECT_EQ(ShotEditing::topObject({50, 50}, document, tolerance), std::nullopt);
}

TEST(ShotObjectGeometry, ObjectsMissingAPointHaveNoShape) {
    for (const auto kind :
         {ShotObjectKind::line, ShotObjectKind::arrow, ShotObjectKind::rectangle, ShotObjectKind::loupe}) {
        ShotObject object = spanning(kind, {0, 0}, {100, 0});
        object.endPoint.reset();
        EXPECT_FALSE(object.outline()) << ShotObjectKinds::name(kind);
        EXPECT_TRUE(object.bounds().isNull()) << ShotObjectKinds::name(kind);
        EXPECT_FALSE(object.hitTest({0, 0}, 50)) << ShotObjectKinds::name(kind);
        EXPECT_FALSE(object.pointOf(ShotHandle::control()));
    }
    ShotObject counter(QUuid::createUuid(), ShotObjectKind::counter);
    EXPECT_TRUE(counter.bounds().isNull());
    EXPECT_FALSE(counter.hitTest({0, 0}, 100));
    // A zero-length arrow draws nothing; a zero-length line is still a dot.
    EXPECT_TRUE(ShotObject::arrow({5, 5}, {5, 5}, ShotColor::black, 7, ArrowStyle::curved, false).outline()->isEmpty());
    EXPECT_TRUE(spanning(ShotObjectKind::line, {5, 5}, {5, 5}).hitTest({5, 7}, 0.5));
}

TEST(ShotObjectGeometry, CornerDrags) {
    const ShotObject box = spanning(ShotObjectKind::rectangle, {10, 10}, {110, 60});
    // Corner 0 dragged past the opposite corner: stored as dragged, read normalised.
    const ShotObject flipped = box.moving(ShotHandle::corner(0), {200, -20}, false);
    EXPECT_EQ(flipped.startPoint, (Point{110, 10}));
    EXPECT_EQ(flipped.endPoint, (Point{200, -20}));
    EXPECT_EQ(flipped.rect(), Rect(110, -20, 90, 30));
    EXPECT_EQ(flipped.pointOf(ShotHandle::corner(0)), (Point{110, 10}));
    // An edge handle dragged past the opposite edge swaps them.
    const ShotObject swapped = box.moving(ShotHandle::corner(1), {70, 0}, true);
    EXPECT_EQ(swapped.startPoint, (Point{10, 0}));
    EXPECT_EQ(swapped.endPoint, (Point{110, 10}));
    EXPECT_EQ(box.moving(ShotHandle::corner(9), {70, 0}, false), swapped);
    EXPECT_EQ(box.pointOf(ShotHandle::corner(9)), box.pointOf(ShotHandle::corner(1)));
    // Shift squares a corner drag, or keeps the object's ratio.
    EXPECT_EQ(box.moving(ShotHandle::corner(0), {50, 100}, true).endPoint, (Point{20, 100}));
    ShotObject wide = box;
    wide.ratio = Size{2, 1};
    EXPECT_EQ(wide.moving(ShotHandle::corner(0), {50, 100}, true).endPoint, (Point{-70, 100}));

    const ShotObject loupe = ShotObject::loupe({100, 100}, 50, 2);
    const ShotObject shrunk = loupe.moving(ShotHandle::corner(3), {100, 100}, false);
    EXPECT_EQ(shrunk.rect(), Rect(96, 96, 8, 8));
    EXPECT_EQ(loupe.moving(ShotHandle::corner(7), {100, 30}, false).rect(), Rect(30, 30, 140, 140));
    EXPECT_EQ(loupe.handles().size(), 4u);
}

TEST(ShotObjectGeometry, EndAndControlDrags) {
    ShotObject arrow = ShotObject::arrow({0, 0}, {100, 0}, ShotColor::black, 7, ArrowStyle::curved, false);
    arrow.controlPoint = Point{50, 20};
    EXPECT_EQ(arrow.handles().size(), 3u);
    const ShotObject turned = arrow.moving(ShotHandle::end(), {0, 100}, false);
    EXPECT_EQ(turned.endPoint, (Point{0, 100}));
    EXPECT_NEAR(turned.controlPoint->x, -20, 1e-12);
    EXPECT_NEAR(turned.controlPoint->y, 50, 1e-12);

    const ShotObject snapped = arrow.moving(ShotHandle::end(), {10, 9}, true);
    EXPECT_NEAR(snapped.endPoint->x, snapped.endPoint->y, 1e-12);
    EXPECT_NEAR(snapped.endPoint->x, std::hypot(10, 9) / std::sqrt(2), 1e-12);

    EXPECT_EQ(arrow.moving(ShotHandle::control(), {40, 7}, false).controlPoint, (Point{50, 0}));
    EXPECT_EQ(arrow.moving(ShotHandle::control(), {40, 30}, true).controlPoint, (Point{50, 0}));
    EXPECT_EQ(arrow.moving(ShotHandle::control(), {40, 30}, false).controlPoint, (Point{40, 30}));

    // A zero-length arrow carries its bend point to the new midpoint.
    ShotObject dot = arrow;
    dot.endPoint = Point{0, 0};
    EXPECT_EQ(dot.moving(ShotHandle::end(), {10, 10}, false).controlPoint, (Point{5, 5}));
    ShotObject straight = ShotObject::arrow({0, 0}, {100, 0}, ShotColor::black, 7, ArrowStyle::standard, false);
    EXPECT_EQ(straight.handles().size(), 2u);
    EXPECT_EQ(straight.pointOf(ShotHandle::control()), (Point{50, 0}));

    const ShotObject moved = arrow.moved({5, -5});
    EXPECT_EQ(moved.startPoint, (Point{5, -5}));
    EXPECT_EQ(moved.controlPoint, (Point{55, 15}));
}

TEST(ShotObjectGeometry, TextHandlesKeepWidthAndSizeInRange) {
    const ShotObject text = ShotObject::makeText("Note", {100, 200}, ShotColor::black, TextStyle::box, 30, 300);
    const ShotObject narrow = text.moving(ShotHandle::textRight(), {0, 0}, false);
    EXPECT_EQ(narrow.width, 40);
    EXPECT_EQ(text.moving(ShotHandle::textRight(), {std::nan(""), 0}, false).width, 40);
    const ShotObject left = text.moving(ShotHandle::textLeft(), {390, 0}, false);
    EXPECT_EQ(left.position, (Point{360, 200}));
    EXPECT_EQ(left.width, 40);
    const ShotObject wider = text.moving(ShotHandle::textLeft(), {50, 0}, false);
    EXPECT_EQ(wider.width, 350);

    const Rect box = text.textBox();
    EXPECT_EQ(text.pointOf(ShotHandle::textScale()), (Point{box.maxX(), box.minY()}));
    const ShotObject huge = text.moving(ShotHandle::textScale(), {100000, -100000}, false);
    EXPECT_EQ(huge.fontSize, 500);
    const ShotObject tiny = text.moving(ShotHandle::textScale(), {0, 400}, false);
    EXPECT_EQ(tiny.fontSize, 8);
    EXPECT_EQ(tiny.width, 80);
    const ShotObject doubled =
        text.moving(ShotHandle::textScale(), {box.maxX() + (box.maxX() - 100), box.minY() - (200 - box.minY())}, false);
    EXPECT_NEAR(*doubled.fontSize, 60, 1e-9);
    EXPECT_NEAR(*doubled.width, 600, 1e-9);
}

TEST(ShotEditing, TopObjectCountersAndDuplicates) {
    ShotDocument document;
    const ShotObject below = spanning(ShotObjectKind::pixelate, {0, 0}, {100, 100});
    const ShotObject above = spanning(ShotObjectKind::spotlight, {50, 50}, {150, 150});
    document.objects = {below, above};
    EXPECT_EQ(ShotEditing::topObject({75, 75}, document, 0), above.id);
    EXPECT_EQ(ShotEditing::topObject({25, 25}, document, 0), below.id);
    EXPECT_EQ(ShotEditing::topObject({300, 300}, document, 6), std::nullopt);

    EXPECT_EQ(ShotEditing::nextCounterNumber(document, 1), 1);
    for (const std::int64_t number : {1, 2, 4}) {
        document.objects.push_back(ShotObject::counter({0, 0}, number, ShotColor::black, 7, CounterStyle::decimal));
    }
    document.objects.push_back(ShotObject(QUuid::createUuid(), ShotObjectKind::counter));
    EXPECT_EQ(ShotEditing::nextCounterNumber(document, 1), 5);

    const ShotObject copy = ShotEditing::duplicate(above);
    EXPECT_NE(copy.id, above.id);
    EXPECT_EQ(copy.rect(), Rect(70, 30, 100, 100));
    const auto boxes = ShotEditing::objectBounds(document);
    ASSERT_EQ(boxes.size(), document.objects.size());
    EXPECT_EQ(boxes[0].rect, Rect(0, 0, 100, 100));
    EXPECT_FALSE(boxes[0].isImage);
    EXPECT_TRUE(boxes.back().rect.isNull());
}

}  // namespace
}  // namespace tavrin

namespace tavrin {
namespace {

// Every extreme point of every outline must stay hittable, whatever shortcut the hit test takes.
TEST(ShotObjectGeometry, OutlineExtremesAreAlwaysHit) {
    std::mt19937 random(11);
    std::uniform_real_distribution<double> coordinate(-300, 300);
    std::uniform_real_distribution<double> thickness(0.5, 30);
    std::vector<ShotObject> objects;
    for (int i = 0; i < 64; ++i) {
        const Point a{coordinate(random), coordinate(random)};
        // Some objects are tiny, to reach the shrinking rules of short arrows.
        const double scale = i % 4 == 0 ? 0.02 : 1;
        const Point b{a.x + scale * coordinate(random), a.y + scale * coordinate(random)};
        const Point bend{coordinate(random), coordinate(random)};
        const double t = thickness(random);
        const ShotColor colour = ShotColor::black;
        switch (i % 8) {
            case 0:
                objects.push_back(
                    ShotObject::line(a, b, colour, t, i % 16 ? LineStyle::handDrawn : LineStyle::standard));
                break;
            case 1:
            case 2: {
                const auto style = allCases<ArrowStyle>()[static_cast<std::size_t>(i / 8 % 5)];
                ShotObject arrow = ShotObject::arrow(a, b, colour, t, style, i % 3 == 0);
                if (bends(style)) {
                    arrow.controlPoint = bend;
                }
                objects.push_back(arrow);
                break;
            }
            case 3:
                objects.push_back(ShotObject::makeShape(ShotObjectKind::rectangle, a, b, colour, t));
                break;
            case 4:
                objects.push_back(ShotObject::makeShape(ShotObjectKind::ellipse, a, b, colour, t));
                break;
            default: {
                ShotPath path({ShotPathElement::move(a), ShotPathElement::curve(bend, b, {b.x + 40, a.y}),
                               ShotPathElement::quad(a, b)});
                ShotObject stroke = ShotObject::draw(path, colour, t, i % 2 == 0);
                stroke.position = Point{5, -5};
                objects.push_back(stroke);
                break;
            }
        }
    }
    for (const auto& object : objects) {
        const auto outline = object.outline();
        ASSERT_TRUE(outline);
        QPolygonF points;
        for (const QPolygonF& contour : outline->toSubpathPolygons()) {
            points += contour;
        }
        ASSERT_FALSE(points.isEmpty());
        const auto byX =
            std::minmax_element(points.begin(), points.end(), [](auto& p, auto& q) { return p.x() < q.x(); });
        const auto byY =
            std::minmax_element(points.begin(), points.end(), [](auto& p, auto& q) { return p.y() < q.y(); });
        for (const QPointF& extreme : {*byX.first, *byX.second, *byY.first, *byY.second}) {
            EXPECT_TRUE(object.hitTest({extreme.x(), extreme.y()}, 0.25))
                << ShotObjectKinds::name(object.kind) << " " << JSONTree::data(object.encode(), false);
        }
    }
}

}  // namespace
}  // namespace tavrin
