#include <gtest/gtest.h>

#include "ShotTestSupport.h"
#include "TavrinCore/Screenshot/DevicePlacement.h"
#include "TavrinCore/Screenshot/ShotCanvasSpace.h"
#include "TavrinCore/Screenshot/ShotLayout.h"
#include "TavrinCore/Screenshot/ZoomRules.h"

namespace tavrin {
namespace {

ShotGlobals styled(double padding) {
    ShotGlobals globals;
    globals.background = ShotBackground{"#ffffff", ShotBackground::Kind::color, ShotColor::white, {}, {}, {}};
    globals.padding = padding;
    return globals;
}

void expectInsets(const ShotInsets& insets, double top, double left, double bottom, double right,
                  const std::string& name) {
    EXPECT_EQ(insets, (ShotInsets{top, left, bottom, right})) << name;
}

TEST(ShotLayout, WithoutBackgroundTheImageStandsAlone) {
    ShotGlobals globals;
    globals.inset = 20;
    globals.balanceInsets = ShotInsets{1, 2, 3, 4};
    globals.cornerRoundnessPercent = 0.5;
    globals.cropRect = Rect(10, 20, 300, 200);
    const ShotLayout layout({800, 600}, globals, std::nullopt);
    EXPECT_EQ(layout.padding, ShotInsets::zero());
    EXPECT_EQ(layout.documentSize, (Size{300, 200}));
    EXPECT_FALSE(layout.hasBackground);
    EXPECT_EQ(layout.cornerRadius, 0);
    EXPECT_EQ(layout.inset, 0);
    EXPECT_EQ(layout.imageRect, Rect(0, 0, 300, 200));
    EXPECT_EQ(layout.imageOrigin, (Point{-10, -20}));
    EXPECT_EQ(layout.viewRect, Rect(0, 0, 300, 200));
    EXPECT_EQ(layout.objectTransform(ShotObjectKind::arrow), QTransform::fromTranslate(-10, -20));
    EXPECT_EQ(layout.unit(), 200.0 / 1080);
}

TEST(ShotLayout, CardInsetBalanceAndCorners) {
    ShotGlobals globals = styled(40);
    globals.inset = 10;
    globals.balanceInsets = ShotInsets{1, 2, 3, 4};
    globals.cornerRoundnessPercent = 0.06;
    globals.cropRect = Rect(0, 0, 200, 100);
    const ShotLayout layout({800, 600}, globals, std::nullopt);
    EXPECT_EQ(layout.cardRect, Rect(40, 40, 226, 124));
    EXPECT_EQ(layout.imageRect, Rect(52, 53, 200, 100));
    EXPECT_EQ(layout.documentSize, (Size{306, 204}));
    EXPECT_DOUBLE_EQ(layout.cornerRadius, 3);
    EXPECT_EQ(layout.objectTransform(ShotObjectKind::pixelate), QTransform::fromTranslate(52, 53));
}

TEST(ShotLayout, PaddingRules) {
    // A window shot's padding loses the capture's shadow margin first: 0 becomes -56.
    ShotGlobals window = styled(0);
    window.isWindowShot = true;
    window.inset = 30;
    const ShotLayout shadowed({1000, 800}, window, std::nullopt);
    expectInsets(shadowed.padding, -56, -56, -56, -56, "window shot");
    EXPECT_EQ(shadowed.documentSize, (Size{888, 688}));
    EXPECT_EQ(shadowed.inset, 0);

    const Size card{100, 100};
    expectInsets(ShotLayout::pads(0, card, Size{16, 9}, ShotAlignment::center), 0, 0, 0, 0, "ratio without padding");
    expectInsets(ShotLayout::pads(-10, card, Size{16, 9}, ShotAlignment::left), -10, 0, -10, -10, "negative padding");
    expectInsets(ShotLayout::pads(10, card, Size{16, 9}, ShotAlignment::center), 10, 57, 10, 57, "wide ratio");
    expectInsets(ShotLayout::pads(10, card, Size{16, 9}, ShotAlignment::topRight), 0, 113, 20, 0,
                 "wide ratio top right");
    expectInsets(ShotLayout::pads(10, card, Size{9, 16}, ShotAlignment::bottom), 113, 10, 0, 10, "tall ratio bottom");
    expectInsets(ShotLayout::pads(10, card, Size{0, 16}, ShotAlignment::center), 10, 10, 10, 10, "invalid ratio");

    struct Case {
        ShotAlignment alignment;
        double top, left, bottom, right;
    };
    const Case cases[] = {
        {ShotAlignment::topLeft, 0, 0, 40, 40},     {ShotAlignment::top, 0, 40, 48, 40},
        {ShotAlignment::topRight, 0, 40, 40, 0},    {ShotAlignment::left, 40, 0, 40, 40},
        {ShotAlignment::center, 40, 40, 40, 40},    {ShotAlignment::right, 40, 40, 40, 0},
        {ShotAlignment::bottomLeft, 40, 0, 0, 40},  {ShotAlignment::bottom, 48, 40, 0, 40},
        {ShotAlignment::bottomRight, 40, 40, 0, 0},
    };
    for (const auto& c : cases) {
        expectInsets(ShotLayout::pads(40, card, std::nullopt, c.alignment), c.top, c.left, c.bottom, c.right,
                     std::to_string(rawValue(c.alignment)));
    }
    expectInsets(ShotLayout::pads(2.5, card, std::nullopt, ShotAlignment::top), 0, 3, 3, 3, "rounding");
}

TEST(ShotLayout, DeviceFrames) {
    ShotGlobals globals = styled(0);
    globals.device = ShotDevice(true, std::nullopt);
    const ShotFrameGeometry art{{600, 1200}, Rect(50, 100, 500, 1000)};
    const ShotLayout framed({1000, 2000}, globals, art);
    EXPECT_EQ(framed.cardRect, Rect(0, 0, 1200, 2400));
    EXPECT_EQ(framed.imageRect, Rect(100, 200, 1000, 2000));
    EXPECT_EQ(framed.bodyRect, framed.cardRect);
    EXPECT_EQ(framed.imageScale, (Size{1, 1}));
    EXPECT_EQ(framed.objectOrigin, (Point{600, 1200}));
    EXPECT_EQ(framed.viewRect, Rect(0, 0, 1200, 2400));
    EXPECT_TRUE(framed.isDeviceShot);

    // An opening wider than tall stretches the image vertically.
    const ShotLayout stretched({1000, 1000}, globals, ShotFrameGeometry{{600, 1200}, Rect(50, 100, 500, 1000)});
    EXPECT_EQ(stretched.imageScale, (Size{1, 2}));

    // Frame off, or an opening without width: laid out like any shot, but still placed by the device view.
    globals.inset = 10;
    globals.cornerRoundnessPercent = 0.1;
    globals.device->zoom = 2;
    for (const auto& frame :
         {std::optional<ShotFrameGeometry>(), std::optional(ShotFrameGeometry{{600, 1200}, Rect(50, 100, 0, 1000)})}) {
        const ShotLayout plain({1000, 2000}, globals, frame);
        EXPECT_FALSE(plain.bodyRect);
        EXPECT_TRUE(plain.isDeviceShot);
        EXPECT_EQ(plain.cardRect, Rect(0, 0, 1020, 2020));
        EXPECT_DOUBLE_EQ(plain.cornerRadius, 50);
        EXPECT_EQ(plain.viewRect, Rect(255, 505, 510, 1010));
        EXPECT_EQ(plain.contentTransform, QTransform(2, 0, 0, 2, -510, -1010));
    }
    globals.device->frameEnabled = false;
    EXPECT_FALSE(ShotLayout({1000, 2000}, globals, art).bodyRect);

    globals.device->zoom = std::nan("");
    globals.device->focus = {0.1, 0.9};
    const ShotLayout whole({1000, 2000}, globals, std::nullopt);
    EXPECT_EQ(whole.viewRect, Rect(0, 0, 1020, 2020));
    EXPECT_EQ(whole.contentTransform, QTransform());
}

TEST(ZoomRules, ClampAndFit) {
    EXPECT_EQ(ZoomRules::clamp(1.05), 1);
    EXPECT_EQ(ZoomRules::clamp(0.95), 1);
    EXPECT_EQ(ZoomRules::clamp(1.1), 1.1);
    EXPECT_EQ(ZoomRules::clamp(40), 32);
    EXPECT_EQ(ZoomRules::clamp(0.01), 0.1);
    EXPECT_EQ(ZoomRules::fit({2000, 1000}, {1001, 1002}, false, false), 0.5);
    EXPECT_EQ(ZoomRules::fit({2000, 1000}, {1000, 1000}, false, true), 0.5);
    EXPECT_EQ(ZoomRules::fit({10, 10}, {1000, 1000}, true, true), 32);
    EXPECT_EQ(ZoomRules::fit({10, 10}, {1000, 1000}, false, true), 1);
    EXPECT_EQ(ZoomRules::fit({0, 10}, {1000, 1000}, true, true), 1);
    EXPECT_EQ(ZoomRules::fit({1000, 1000}, {0, 0}, false, false), 0.001);
}

TEST(DevicePlacement, ViewFocusAndSnapping) {
    const Rect wide = DevicePlacement::viewRect({1000, 500}, 0.75, {0.5, 0.5});
    EXPECT_NEAR(wide.width(), 1333.333, 0.001);
    EXPECT_NEAR(wide.x(), -166.667, 0.001);
    EXPECT_EQ(DevicePlacement::clampedFocus({0.9, 0.1}, 2), (Point{0.75, 0.25}));
    EXPECT_EQ(DevicePlacement::viewRect({1000, 500}, 2, {0.9, 0.1}), Rect(500, 0, 500, 250));
    EXPECT_EQ(DevicePlacement::clampedFocus({0.1, 0.95}, 1), (Point{0.5, 0.5}));
    EXPECT_EQ(DevicePlacement::clampedFocus({std::nan(""), 0.2}, std::nan("")), (Point{0.5, 0.5}));
    EXPECT_EQ(DevicePlacement::clampedFocus({0, 1}, 100), (Point{0.125, 0.875}));
    const auto snapX = [](double x) { return DevicePlacement::snapped({x, 0.5}, 2, {1000, 1000}, 20).x; };
    EXPECT_EQ(snapX(0.51), 0.5);
    EXPECT_EQ(snapX(0.26), 0.25);
    EXPECT_EQ(snapX(0.3), 0.3);
    EXPECT_EQ(snapX(0.74), 0.75);
    EXPECT_EQ(DevicePlacement::snapped({0.51, 0.51}, 2, {0, 1000}, 20), (Point{0.51, 0.5}));
    // At zoom 1.05 the edges lie within the threshold of the centre: the centre wins.
    EXPECT_EQ(DevicePlacement::snapped({0.49, 0.5}, 1.05, {100, 100}, 20).x, 0.5);
}

TEST(ShotCanvasSpace, MapsBetweenSpaces) {
    ShotGlobals globals = styled(50);
    const ShotCanvasSpace space(ShotLayout({400, 300}, globals, std::nullopt), 2);
    EXPECT_EQ(space.canvasPoint({0, 400}), (Point{0, 0}));
    EXPECT_EQ(space.canvasPoint({0, 0}), (Point{0, 800}));
    EXPECT_EQ(space.documentPoint({10, 20}), (Point{5, 390}));
    EXPECT_EQ(space.objectPoint({100, 700}, ShotObjectKind::arrow), (Point{0, 0}));
    EXPECT_EQ(space.canvasRect(Rect(0, 0, 10, 10), ShotObjectKind::pixelate), Rect(100, 680, 20, 20));
    EXPECT_EQ(space.objectDelta({0, 0}, {10, 10}, ShotObjectKind::text), (Size{5, -5}));
    EXPECT_EQ(space.screenRect(ShotObjectKind::text), Rect(0, 0, 400, 300));
    EXPECT_EQ(space.scale(ShotObjectKind::draw), 2);

    // A zoomed device shot: redactions follow the screenshot, other objects keep their size.
    globals.device = ShotDevice(true, std::nullopt);
    globals.device->zoom = 2;
    const ShotCanvasSpace device(ShotLayout({400, 300}, globals, std::nullopt), 1);
    for (const auto kind : {ShotObjectKind::pixelate, ShotObjectKind::arrow}) {
        for (const Point p : {Point{0, 0}, Point{123.5, -40}, Point{400, 300}}) {
            const Point back = device.objectPoint(device.canvasPointFromObject(p, kind), kind);
            EXPECT_NEAR(back.x, p.x, 1e-9);
            EXPECT_NEAR(back.y, p.y, 1e-9);
        }
    }
    EXPECT_EQ(device.canvasRect(Rect(0, 0, 10, 10), ShotObjectKind::pixelate).width(), 20);
    EXPECT_EQ(device.canvasRect(Rect(0, 0, 10, 10), ShotObjectKind::arrow).width(), 10);
    EXPECT_EQ(device.screenRect(ShotObjectKind::pixelate), Rect(0, 0, 400, 300));
    EXPECT_EQ(device.screenRect(ShotObjectKind::arrow), Rect(-400, -300, 800, 600));
}

TEST(ShotCanvasSpace, HitTestingScalesTheTolerance) {
    const ShotCanvasSpace space(ShotLayout({400, 300}, ShotGlobals(), std::nullopt), 2);
    ShotDocument document;
    ShotObject below(QUuid::createUuid(), ShotObjectKind::pixelate);
    below.startPoint = Point{0, 0};
    below.endPoint = Point{100, 100};
    ShotObject above = below;
    above.id = QUuid::createUuid();
    above.startPoint = Point{50, 50};
    document.objects = {below, above};
    EXPECT_EQ(space.topObject(space.canvasPoint({75, 75}), document, 6), above.id);
    EXPECT_EQ(space.topObject(space.canvasPoint({25, 25}), document, 6), below.id);
    // 6 canvas points are 3 document points at zoom 2.
    EXPECT_EQ(space.topObject(space.canvasPoint({-3, 25}), document, 6), below.id);
    EXPECT_EQ(space.topObject(space.canvasPoint({-3.01, 25}), document, 6), std::nullopt);
    EXPECT_EQ(space.topObject({0, 0}, ShotDocument(), 6), std::nullopt);

    ShotObject loupe = ShotObject::loupe({200, 150}, 50, 2);
    loupe.endPoint.reset();
    document.objects = {loupe};
    EXPECT_EQ(space.topObject(space.canvasPoint({200, 150}), document, 6), std::nullopt);
    ShotObject oval(QUuid::createUuid(), ShotObjectKind::loupe);
    oval.startPoint = Point{150, 125};
    oval.endPoint = Point{250, 175};
    document.objects = {oval};
    EXPECT_EQ(space.topObject(space.canvasPoint({200, 150 + 53}), document, 6), oval.id);
    EXPECT_EQ(space.topObject(space.canvasPoint({200, 150 + 53.01}), document, 6), std::nullopt);

    // A redaction scaled to almost nothing divides by 0.01, not by its scale: 1 canvas point is 100 units.
    ShotGlobals tiny;
    tiny.device = ShotDevice(false, std::nullopt);
    ShotCanvasSpace squeezed(ShotLayout({400, 300}, tiny, std::nullopt), 1);
    squeezed.pixelate = QTransform(0.001, 0, 0, 0.001, 0, 0);
    document.objects = {below};
    EXPECT_EQ(squeezed.topObject(squeezed.canvasPoint({0.1999, 0.05}), document, 1), below.id);
    EXPECT_EQ(squeezed.topObject(squeezed.canvasPoint({0.2001, 0.05}), document, 1), std::nullopt);
}

}  // namespace
}  // namespace tavrin
