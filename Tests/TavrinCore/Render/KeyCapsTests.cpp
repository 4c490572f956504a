#include <gtest/gtest.h>
#include <QPainter>
#include <cmath>

#include "TavrinCore/Render/KeyCaps.h"

namespace tavrin {
namespace {

const std::string command = "\u2318";

TEST(KeyCaps, RowOfTwoSquareCapsIsDrawnOncePerWholePixelHeight) {
    KeyCaps caps;
    // Two caps of width 64 and a gap of 6.4: ceil(134.4) = 135 wide, 64 high.
    const QImage row = caps.row({command, "C"}, 64);
    EXPECT_EQ(row.size(), QSize(135, 64));
    EXPECT_EQ(caps.renders(), 1u);
    // The same labels at 64.9 share the drawing made at 64.
    const QImage again = caps.row({command, "C"}, 64.9);
    EXPECT_EQ(again.cacheKey(), row.cacheKey());
    EXPECT_EQ(caps.renders(), 1u);
    EXPECT_EQ(KeyCaps::cacheKey({command, "C"}, 64.7), command + "\x01" + "C|64");
    // Caps are opaque inside and the gap between them is empty.
    EXPECT_EQ(qAlpha(row.pixel(32, 32)), 255);
    EXPECT_EQ(qAlpha(row.pixel(67, 32)), 0);
    EXPECT_EQ(qAlpha(row.pixel(100, 32)), 255);
    // A new height draws anew.
    EXPECT_EQ(caps.row({command, "C"}, 65).size(), QSize(137, 65));
    EXPECT_EQ(caps.renders(), 2u);
}

TEST(KeyCaps, CapWidths) {
    const double h = 60;
    EXPECT_DOUBLE_EQ(KeyCaps::capWidth("A", h), h);
    EXPECT_DOUBLE_EQ(KeyCaps::capWidth(command, h), h);
    // A grapheme of several code points is one character.
    EXPECT_DOUBLE_EQ(KeyCaps::capWidth("e\u0301", h), h);
    // A word is wider than high; two narrow characters still get the square minimum.
    EXPECT_GT(KeyCaps::capWidth("Return", h), h);
    EXPECT_DOUBLE_EQ(KeyCaps::capWidth("..", h), h);
}

TEST(KeyCaps, EmptyRowsAreNotCachedAndAFullCacheEmptiesWhole) {
    KeyCaps caps;
    EXPECT_TRUE(caps.row({}, 64).isNull());
    EXPECT_TRUE(caps.row({"A"}, 0).isNull());
    EXPECT_EQ(caps.cachedCount(), 0u);
    for (int i = 0; i < 65; ++i) {
        caps.row({"A"}, 10 + i);
    }
    EXPECT_EQ(caps.cachedCount(), 65u);
    caps.row({"B"}, 10);
    EXPECT_EQ(caps.cachedCount(), 1u);
    EXPECT_EQ(caps.renders(), 66u);
}

TEST(KeyCaps, LongLabelShrinksToTheFaceAndShortOneKeepsItsSize) {
    // A long label drawn into a square cap stays within the face less an eighth of the height on each side.
    const int h = 80;
    auto whiteColumns = [&](const std::string& label, int width) {
        QImage image(width, h, QImage::Format_RGBA8888_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        KeyCaps::drawCap(painter, QRectF(0, 0, width, h), label);
        painter.end();
        int first = width, last = -1;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < width; ++x) {
                if (qRed(image.pixel(x, y)) > 200) {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
            }
        }
        return std::pair(first, last);
    };
    const auto [first, last] = whiteColumns("Backspace and more", h);
    ASSERT_LE(first, last);
    const double face = h - 2 * 0.035 * h;
    const double available = face - 0.25 * h;
    EXPECT_LE(last - first + 1, available + 2);
    EXPECT_GE(first, 0.035 * h + 0.125 * h - 2);
    // A single letter is drawn at its own size (0.33 of the height), not stretched to the face.
    const auto [a, b] = whiteColumns("I", h);
    ASSERT_LE(a, b);
    EXPECT_LT(b - a + 1, 0.33 * h);
}

}  // namespace
}  // namespace tavrin
