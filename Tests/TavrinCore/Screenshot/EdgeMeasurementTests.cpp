#include <gtest/gtest.h>

#include <functional>

#include "ShotTestSupport.h"
#include "TavrinCore/Screenshot/AutoBalance.h"
#include "TavrinCore/Screenshot/EdgeColor.h"

namespace tavrin {
namespace {

// Pixels by column and row, row 0 at the top.
QImage imageOf(int width, int height, const std::function<QColor(int, int)>& pixel) {
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image.setPixelColor(x, y, pixel(x, y));
        }
    }
    return image;
}

QColor busy(int x, int y) {
    return (x + y) % 2 ? QColor(20, 20, 20) : QColor(120, 40, 200);
}

// White columns on the left and right of busy content that fills every row.
QImage margins(int left, int right, int width = 60, int height = 40) {
    return imageOf(width, height,
                   [=](int x, int y) { return x < left || x >= width - right ? QColor(Qt::white) : busy(x, y); });
}

Rect whole(const QImage& image, double scale) {
    return Rect(0, 0, image.width() / scale, image.height() / scale);
}

TEST(AutoBalance, EvensOutUnequalMargins) {
    const QImage image = margins(10, 4);
    const auto result = AutoBalance::measure(image, whole(image, 2), 2);
    EXPECT_EQ(result.insets, (ShotInsets{0, 0, 0, 3}));
    EXPECT_EQ(result.color, ShotColor::white);
    EXPECT_EQ(AutoBalance::insets(image, whole(image, 2), 2), result.insets);

    EXPECT_EQ(AutoBalance::measure(margins(5, 5), whole(margins(5, 5), 1), 1), AutoBalance::Result());
    EXPECT_EQ(AutoBalance::measure(margins(0, 0), whole(margins(0, 0), 1), 1), AutoBalance::Result());
    const QImage plain = imageOf(30, 30, [](int, int) { return QColor(10, 200, 30); });
    EXPECT_EQ(AutoBalance::measure(plain, whole(plain, 1), 1), AutoBalance::Result());
    const QImage thin = margins(1, 0, 2, 40);
    EXPECT_EQ(AutoBalance::measure(thin, whole(thin, 1), 1), AutoBalance::Result());
}

TEST(AutoBalance, OneSidedMarginNeedsAMostlyPlainOppositeEdge) {
    const auto withRightEdge = [](int whiteRows) {
        return imageOf(60, 40, [=](int x, int y) {
            if (x < 12 || (x == 59 && y < whiteRows)) {
                return QColor(Qt::white);
            }
            return busy(x, y);
        });
    };
    const QImage mostly = withRightEdge(38);  // 95 %
    EXPECT_EQ(AutoBalance::measure(mostly, whole(mostly, 2), 2).insets, (ShotInsets{0, 0, 0, 6}));
    const QImage partly = withRightEdge(34);  // 85 %
    EXPECT_EQ(AutoBalance::measure(partly, whole(partly, 2), 2), AutoBalance::Result());

    // Margins whose colours differ by 9 in one channel do not balance each other.
    const QImage grey = imageOf(60, 40, [](int x, int y) {
        if (x < 10) {
            return QColor(Qt::white);
        }
        return x >= 56 ? QColor(246, 255, 255) : busy(x, y);
    });
    EXPECT_EQ(AutoBalance::measure(grey, whole(grey, 1), 1), AutoBalance::Result());
    const QImage close = imageOf(60, 40, [](int x, int y) {
        if (x < 10) {
            return QColor(Qt::white);
        }
        return x >= 56 ? QColor(247, 255, 255) : busy(x, y);
    });
    EXPECT_EQ(AutoBalance::measure(close, whole(close, 1), 1).insets, (ShotInsets{0, 0, 0, 6}));
}

TEST(AutoBalance, BothAxesAndTheCropsOrientation) {
    // Grey band of 8 rows on top and 2 at the bottom; white columns 3 left and 1 right.
    const QImage image = imageOf(60, 40, [](int x, int y) {
        if (y < 8 || y >= 38) {
            return QColor(200, 200, 200);
        }
        return x < 3 || x >= 59 ? QColor(Qt::white) : busy(x, y);
    });
    const auto result = AutoBalance::measure(image, whole(image, 1), 1);
    EXPECT_EQ(result.insets, (ShotInsets{0, 0, 6, 0}));
    EXPECT_EQ(result.color, (ShotColor{200 / 255.0, 200 / 255.0, 200 / 255.0, 1}));

    // The crop is measured from the bottom-left: the upper half has a left margin, the lower half none.
    const QImage halves =
        imageOf(20, 20, [](int x, int y) { return y < 10 && (x < 5 || x >= 18) ? QColor(Qt::white) : busy(x, y); });
    EXPECT_EQ(AutoBalance::measure(halves, Rect(0, 10, 20, 10), 1).insets, (ShotInsets{0, 0, 0, 3}));
    EXPECT_EQ(AutoBalance::measure(halves, Rect(0, 0, 20, 10), 1), AutoBalance::Result());
}

TEST(EdgeColor, DominantBorderColour) {
    const QImage plain = imageOf(30, 20, [](int, int) { return QColor(10, 200, 30); });
    EXPECT_EQ(EdgeColor::dominant(plain, whole(plain, 1), 1), (ShotColor{10 / 255.0, 200 / 255.0, 30 / 255.0, 1}));
    EXPECT_EQ(EdgeColor::dominant(plain, Rect(0, 0, 2, 20), 1), std::nullopt);

    // Two shades 3 apart share a bucket and are averaged.
    const QImage shades = imageOf(30, 20, [](int x, int) { return x % 2 ? QColor(64, 64, 64) : QColor(67, 67, 67); });
    const auto averaged = EdgeColor::dominant(shades, whole(shades, 1), 1);
    ASSERT_TRUE(averaged);
    EXPECT_GT(averaged->r, 64 / 255.0);
    EXPECT_LT(averaged->r, 67 / 255.0);
    // Shades on both sides of a bucket boundary are counted apart: no bucket holds half the border.
    const auto twoFifths = [](int a, int b) {
        return imageOf(30, 20, [=](int x, int y) {
            const int phase = (x + y) % 5;
            const int v = phase < 2 ? a : (phase < 4 ? b : 200);
            return QColor(v, v, v);
        });
    };
    const QImage split = twoFifths(63, 64);
    EXPECT_EQ(EdgeColor::dominant(split, whole(split, 1), 1), std::nullopt);
    const QImage together = twoFifths(64, 65);
    EXPECT_TRUE(EdgeColor::dominant(together, whole(together, 1), 1));

    // Transparent pixels count toward the total but never toward a colour.
    const QImage clear = imageOf(30, 20, [](int x, int) { return x < 20 ? QColor(0, 0, 0, 0) : QColor(Qt::red); });
    EXPECT_EQ(EdgeColor::dominant(clear, whole(clear, 1), 1), std::nullopt);
}

}  // namespace
}  // namespace tavrin
