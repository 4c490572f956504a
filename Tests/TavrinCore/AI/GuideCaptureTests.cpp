#include <gtest/gtest.h>

#include <QImage>

#include "TavrinCore/AI/Guide/GuideCapture.h"

namespace tavrin {
namespace {

std::string refusal(const Rect& window, const std::vector<Rect>& attached, const std::optional<Rect>& crop) {
    try {
        GuideCapture::region(window, attached, crop);
    } catch (const GuideCapture::Refused& refused) {
        return refused.what();
    }
    return "";
}

TEST(GuideCapture, RegionMergesNearbyAttachedWindowsAndCuts) {
    const Rect window(100, 100, 400, 300);
    const Rect sheetNear(150, 407, 200, 100);
    const Rect sheetFar(150, 409, 200, 100);
    EXPECT_EQ(GuideCapture::region(window, {sheetNear}, std::nullopt), Rect(100, 100, 400, 407));
    EXPECT_EQ(GuideCapture::region(window, {sheetFar}, std::nullopt), window);
    EXPECT_EQ(GuideCapture::region(window, {}, Rect(120, 130, 50, 40)), Rect(120, 130, 50, 40));
    const Rect popover(480, 150, 120, 80);
    EXPECT_EQ(GuideCapture::region(window, {popover}, Rect(0, 0, 1000, 1000)), Rect(100, 100, 500, 300));
    EXPECT_EQ(GuideCapture::region(window, {popover}, Rect(300, 0, 1000, 200)), Rect(300, 100, 300, 100));
    EXPECT_EQ(refusal(window, {}, Rect(500, 100, 50, 50)), "The crop doesn't overlap the window.");
    EXPECT_EQ(refusal(window, {}, Rect(800, 800, 50, 50)), "The crop doesn't overlap the window.");
}

QImage filled(int width, int height) {
    QImage image(width, height, QImage::Format_RGBA8888_Premultiplied);
    image.fill(QColor(40, 80, 120));
    return image;
}

// Changes `count` pixels, in reading order, by `by` in the green channel.
QImage changed(QImage image, int count, int by) {
    for (int i = 0; i < count; ++i) {
        uchar* pixel = image.scanLine(i / image.width()) + (i % image.width()) * 4;
        pixel[1] = static_cast<uchar>(pixel[1] + by);
    }
    return image;
}

TEST(GuideCapture, SettledAllowsATwoThousandthOfThePixels) {
    const QImage still = filled(1000, 1000);
    EXPECT_TRUE(GuideCapture::settled(still, still.copy()));
    EXPECT_TRUE(GuideCapture::settled(still, changed(still, 2000, 9)));
    EXPECT_FALSE(GuideCapture::settled(still, changed(still, 2001, 9)));
    EXPECT_TRUE(GuideCapture::settled(still, changed(still, 1000 * 1000, 8)));
    EXPECT_FALSE(GuideCapture::settled(filled(100, 100), filled(100, 101)));
    EXPECT_FALSE(GuideCapture::settled(QImage(), QImage()));
    // Other formats are compared as premultiplied RGBA.
    QImage rgb32(100, 100, QImage::Format_RGB32);
    rgb32.fill(qRgb(40, 80, 120));
    EXPECT_TRUE(GuideCapture::settled(rgb32, filled(100, 100)));
    rgb32.fill(qRgb(40, 89, 120));
    EXPECT_FALSE(GuideCapture::settled(rgb32, filled(100, 100)));
}

TEST(GuideCapture, PointerRestsAwayFromTheRegion) {
    const Rect display(0, 0, 1440, 900);
    EXPECT_EQ(GuideCapture::pointerRestingPoint(Rect(700, 400, 40, 40), {display}), (Point{1, 1}));
    EXPECT_EQ(GuideCapture::pointerRestingPoint(Rect(0, 0, 720, 450), {display}), (Point{1439, 1}));
    EXPECT_EQ(GuideCapture::pointerRestingPoint(display, {display, Rect(1440, 0, 1920, 1080)}), (Point{3359, 1}));
    EXPECT_EQ(GuideCapture::pointerRestingPoint(display, {display}), std::nullopt);
    EXPECT_EQ(GuideCapture::pointerRestingPoint(display, {}), std::nullopt);
    // The top corners covered: the bottom-left corner.
    EXPECT_EQ(GuideCapture::pointerRestingPoint(Rect(-100, -100, 1640, 1100), {Rect(0, 0, 1440, 1200)}),
              (Point{1, 1199}));
}

}  // namespace
}  // namespace tavrin
