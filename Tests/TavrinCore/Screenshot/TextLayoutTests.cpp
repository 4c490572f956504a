#include <gtest/gtest.h>

#include <QFontMetricsF>

#include "ShotTestSupport.h"
#include "TavrinCore/Screenshot/TextLayout.h"
#include "TavrinCore/Screenshot/TextMeasure.h"

namespace tavrin {
namespace {

TEST(TextLayout, FittingWidth) {
    EXPECT_DOUBLE_EQ(TextLayout::fittingWidth("", TextStyle::standard, 30), 25);
    EXPECT_DOUBLE_EQ(TextLayout::fittingWidth("", TextStyle::box, 30), 40);
    const double one = TextMeasure::line("Longer line", TextLayout::font(TextStyle::standard, 30)).width();
    EXPECT_DOUBLE_EQ(TextLayout::fittingWidth("ab\nLonger line\n", TextStyle::standard, 30), one + 2 + 10);
    // A text laid out at its fitting width does not wrap.
    const std::string text = "Two words\nand more";
    const double width = TextLayout::fittingWidth(text, TextStyle::roundedBox, 24);
    EXPECT_EQ(TextLayout::layout(text, TextStyle::roundedBox, 24, width).lines.size(), 2u);
    EXPECT_GT(TextLayout::layout(text, TextStyle::roundedBox, 24, width / 2).lines.size(), 2u);
}

TEST(TextLayout, FrameHangsBelowTheTop) {
    const double size = 30;
    const QFontMetricsF metrics(TextLayout::font(TextStyle::standard, size), TextMeasure::device());
    EXPECT_NEAR(metrics.ascent() + metrics.descent(), size * 1.1, size * 0.3);
    const TextFrame frame = TextLayout::layout("Hello\nWorld", TextStyle::standard, size, 300);
    ASSERT_EQ(frame.lines.size(), 2u);
    EXPECT_NEAR(frame.lines[0].maxY(), 0, 1e-9);
    EXPECT_DOUBLE_EQ(frame.lines[0].x(), 5);
    EXPECT_LT(frame.lines[1].maxY(), frame.lines[0].minY() + 1e-9);
    EXPECT_EQ(frame.bounds, Rect(0, frame.lines[1].minY(), 300, -frame.lines[1].minY()));
    const QRectF glyphs = frame.glyphs.boundingRect();
    EXPECT_GT(glyphs.left(), 4);
    EXPECT_LT(glyphs.bottom(), 0);
    EXPECT_GT(glyphs.top(), frame.lines[1].minY() - 1e-9);
    EXPECT_EQ(frame.fontSize, size);

    const TextFrame empty = TextLayout::layout("", TextStyle::box, 20, 0);
    EXPECT_TRUE(empty.lines.empty());
    EXPECT_EQ(empty.bounds, Rect(0, -5, 1, 5));
}

TEST(TextLayout, BoxesFollowTheLines) {
    const TextFrame spaces = TextLayout::layout("    ", TextStyle::box, 30, 300);
    ASSERT_EQ(spaces.lines.size(), 1u);
    EXPECT_EQ(spaces.lines[0].width(), 2 * 7.5);
    EXPECT_FALSE(TextLayout::stylePath(TextLayout::layout("    ", TextStyle::standard, 30, 300), TextStyle::box));

    const TextFrame two = TextLayout::layout("A long first line\nab", TextStyle::roundedBox, 30, 600);
    ASSERT_EQ(two.lines.size(), 2u);
    EXPECT_GT(two.lines[0].width(), two.lines[1].width());
    const auto boxes = TextLayout::stylePath(two, TextStyle::roundedBox);
    ASSERT_TRUE(boxes);
    EXPECT_NEAR(boxes->boundingRect().width(), two.lines[0].width(), 0.01);
    // Pill-shaped: the corner of the line's rectangle is cut away.
    EXPECT_FALSE(boxes->contains(QPointF(two.lines[0].minX() + 0.5, two.lines[0].maxY() - 0.5)));
    const auto square = TextLayout::stylePath(two, TextStyle::box);
    EXPECT_TRUE(square->contains(QPointF(two.lines[0].minX() + 1.5, two.lines[0].maxY() - 1.5)));
    EXPECT_FALSE(TextLayout::stylePath(two, TextStyle::mono));
    EXPECT_TRUE(TextLayout::stylePath(two, TextStyle::outlined)->boundingRect().contains(two.glyphs.boundingRect()));
}

TEST(TextLayout, DecorationColours) {
    EXPECT_EQ(TextLayout::styleColor(ShotColor::black, TextStyle::box), ShotColor::white);
    EXPECT_EQ(TextLayout::styleColor(ShotColor::white, TextStyle::roundedBox), ShotColor::black);
    const ShotColor grey{0.2, 0.2, 0.2, 0.5};
    const ShotColor box = TextLayout::styleColor(grey, TextStyle::box);
    EXPECT_NEAR(box.r, 0.2 + 0.8 * 0.92, 1e-12);
    EXPECT_EQ(box.a, 0.5);
    EXPECT_EQ(TextLayout::styleColor(grey, TextStyle::monoBox), ShotColor::white);
    EXPECT_EQ(TextLayout::styleColor({1, 1, 0.6, 1}, TextStyle::outlined), ShotColor::black);
}

}  // namespace
}  // namespace tavrin
