#include <gtest/gtest.h>

#include <QPainter>

#include "ShotTestSupport.h"
#include "TavrinCore/Screenshot/WindowBackdropStyle.h"
#include "TavrinCore/Screenshot/WindowShadowFrame.h"

namespace tavrin {
namespace {

// A transparent canvas with a soft shadow band around an opaque window body.
QImage shadowedWindow(QSize canvas, QRect body, int shadow, QColor color = Qt::blue) {
    QImage image(canvas, QImage::Format_RGBA8888_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.fillRect(body.adjusted(-shadow, -shadow / 2, shadow, shadow * 2), QColor(0, 0, 0, 60));
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(body, color);
    return image;
}

std::function<std::uint8_t(std::int64_t, std::int64_t)> alphaOf(const QImage& image) {
    return [image](std::int64_t x, std::int64_t y) {
        return static_cast<std::uint8_t>(qAlpha(image.pixel(static_cast<int>(x), static_cast<int>(y))));
    };
}

TEST(WindowShadowFrame, MeasuresTheWindowBody) {
    const QImage opaque = shadowedWindow({400, 300}, QRect(100, 80, 200, 120), 20);
    EXPECT_EQ(WindowShadowFrame::windowRect(alphaOf(opaque), 400, 300, {202, 118}), Rect(100, 80, 202, 118));

    // Translucent: placed from its visible box, equal room at the sides and two thirds of it above.
    QImage translucent(600, 400, QImage::Format_RGBA8888_Premultiplied);
    translucent.fill(Qt::transparent);
    QPainter(&translucent).fillRect(QRect(50, 40, 500, 300), QColor(0, 0, 0, 200));
    EXPECT_EQ(WindowShadowFrame::windowRect(alphaOf(translucent), 600, 400, {200, 100}), Rect(200, 140, 200, 100));
    // An opaque box off by more than 3 pixels also counts as not found.
    EXPECT_EQ(WindowShadowFrame::windowRect(alphaOf(opaque), 400, 300, {190, 120}),
              Rect(std::round(80 + (240 - 190) / 2.0), std::round(70 + (240 - 190) / 2.0 * 2 / 3), 190, 120));

    QImage clear(50, 50, QImage::Format_RGBA8888_Premultiplied);
    clear.fill(Qt::transparent);
    EXPECT_EQ(WindowShadowFrame::windowRect(alphaOf(clear), 50, 50, {10, 10}), std::nullopt);
    const QImage same = WindowShadowFrame::centred(clear, {10, 10}, 1);
    EXPECT_EQ(same, clear);
}

TEST(WindowShadowFrame, CentresTheWindowInItsMarginWithFadedEdges) {
    struct Case {
        double scale;
        int margin;
        int fade;
    };
    for (const auto& c : {Case{1, 56, 8}, Case{2, 111, 16}}) {
        const int w = static_cast<int>(100 * c.scale);
        const int h = static_cast<int>(60 * c.scale);
        const int canvasSide = static_cast<int>(400 * c.scale);
        const QRect body(static_cast<int>(150 * c.scale), static_cast<int>(170 * c.scale), w, h);
        const QImage capture = shadowedWindow({canvasSide, canvasSide}, body, static_cast<int>(70 * c.scale));
        const QImage framed = WindowShadowFrame::centred(capture, {100, 60}, c.scale);
        ASSERT_EQ(framed.size(), QSize(w + 2 * c.margin, h + 2 * c.margin)) << c.scale;
        // The body sits at the margin, unchanged.
        EXPECT_EQ(framed.pixelColor(c.margin, c.margin), QColor(Qt::blue));
        EXPECT_EQ(framed.pixelColor(c.margin + w - 1, c.margin + h - 1), QColor(Qt::blue));
        EXPECT_EQ(qAlpha(framed.pixel(c.margin - 1, c.margin + h / 2)), 60);
        // The shadow fades to nothing at the edge and is whole one fade width in.
        const int row = c.margin + h / 2;
        EXPECT_LE(qAlpha(framed.pixel(0, row)), 60 / c.fade + 1);
        EXPECT_EQ(qAlpha(framed.pixel(c.fade, row)), 60);
        EXPECT_LT(qAlpha(framed.pixel(c.fade / 2, row)), 40);
        EXPECT_GT(qAlpha(framed.pixel(c.fade / 2, row)), 20);
    }
}

TEST(WindowBackdrop, PaddingSteps) {
    EXPECT_EQ(WindowBackdrop::paddingRatio(-1), 0);
    EXPECT_EQ(WindowBackdrop::paddingRatio(7), 0.2);
    EXPECT_EQ(WindowBackdrop::paddingRatio(2), 0.05);
    EXPECT_EQ(WindowBackdrop::padding(4, {1000, 600}), 60);
    EXPECT_EQ(WindowBackdrop::padding(1, {1000, 300}), 8);  // 7.5 rounds away from zero
}

TEST(WindowBackdrop, ComposesOnAPictureColourOrWhite) {
    QImage window(100, 50, QImage::Format_RGBA8888_Premultiplied);
    window.fill(Qt::blue);
    const QImage white = WindowBackdrop::compose(window, 2, std::nullopt, std::nullopt, 25);
    ASSERT_EQ(white.size(), QSize(200, 150));
    EXPECT_EQ(white.pixelColor(10, 10), QColor(Qt::white));
    EXPECT_EQ(white.pixelColor(50, 50), QColor(Qt::blue));
    EXPECT_EQ(white.pixelColor(150, 100), QColor(Qt::white));

    const QImage coloured = WindowBackdrop::compose(window, 1, std::nullopt, ShotColor{1, 0, 0, 1}, 10);
    EXPECT_EQ(coloured.pixelColor(5, 5), QColor(Qt::red));

    // A 100 × 100 picture on a 300 × 200 canvas covers it at 300 × 300, 50 pixels cut above and below.
    QImage stripes(100, 100, QImage::Format_RGBA8888_Premultiplied);
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 100; ++x) {
            stripes.setPixelColor(x, y, y < 50 ? Qt::green : Qt::red);
        }
    }
    QImage small(200, 100, QImage::Format_RGBA8888_Premultiplied);
    small.fill(Qt::blue);
    const QImage pictured = WindowBackdrop::compose(small, 1, stripes, std::nullopt, 50);
    ASSERT_EQ(pictured.size(), QSize(300, 200));
    EXPECT_EQ(pictured.pixelColor(10, 95), QColor(Qt::green)) << "picture row 48.3 of 100";
    EXPECT_EQ(pictured.pixelColor(10, 105), QColor(Qt::red));
}

TEST(WindowBackdropStyle, StoredSwitchesAndCaptureModifiers) {
    using enum WindowBackdropStyle;
    EXPECT_EQ(WindowBackdropStyles::make(false, false, WindowBackgroundSource::plainColor), color);
    EXPECT_TRUE(WindowBackdropStyles::keepsShadow(color));
    EXPECT_EQ(WindowBackdropStyles::make(true, true, WindowBackgroundSource::plainColor), transparent);
    EXPECT_EQ(WindowBackdropStyles::make(true, false, WindowBackgroundSource::customWallpaper), trimShadow);
    EXPECT_EQ(WindowBackdropStyles::make(false, true, WindowBackgroundSource::customWallpaper), image);
    EXPECT_EQ(WindowBackdropStyles::source(trimShadow), std::nullopt);
    EXPECT_EQ(WindowBackdropStyles::source(wallpaper), WindowBackgroundSource::desktopWallpaper);
    struct Case {
        WindowBackdropStyle style;
        bool option;
        bool shift;
        WindowBackdropStyles::CaptureChoice expected;
    };
    for (const auto& c : {Case{trimShadow, false, true, {false, false}}, Case{trimShadow, false, false, {true, false}},
                          Case{wallpaper, false, false, {false, true}}, Case{wallpaper, true, true, {true, false}},
                          Case{transparent, false, false, {true, true}}}) {
        EXPECT_EQ(WindowBackdropStyles::capture(c.style, c.option, c.shift), c.expected) << enumText(c.style);
    }
    EXPECT_EQ(WindowBackgroundSources::fromRawValue(3), std::nullopt);
    EXPECT_EQ(enumFromText<CaptureBackdropStyle>("gradient"), CaptureBackdropStyle::gradient);
    EXPECT_EQ(enumFromText<CaptureBackdropStyle>("Gradient"), std::nullopt);
}

}  // namespace
}  // namespace tavrin
