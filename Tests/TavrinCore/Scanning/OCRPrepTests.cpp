#include <gtest/gtest.h>

#include <QPainter>

#include "TavrinCore/Scanning/OCRPrep.h"
#include "TavrinCore/Scanning/PictureTiles.h"

namespace tavrin::testing {
namespace {

QImage filled(int w, int h, int grey) {
    QImage picture(w, h, QImage::Format_RGB32);
    picture.fill(qRgb(grey, grey, grey));
    return picture;
}

TEST(OCRPrep, SmallPicturesAreEnlargedUnlessTheyWouldGrowTooLong) {
    struct Case {
        int w, h, factor;
    };
    for (const Case c : {Case{200, 100, 2}, Case{3000, 200, 1}, Case{300, 300, 1}, Case{239, 2048, 2}}) {
        const auto [prepared, factor] = OCRPrep::prepare(filled(c.w, c.h, 128));
        EXPECT_EQ(factor, c.factor) << c.w << "×" << c.h;
        EXPECT_EQ(prepared.size(), QSize(c.w * c.factor, c.h * c.factor));
        EXPECT_EQ(prepared.format(), QImage::Format_Grayscale8);
        // A flat picture is neither stretched nor sharpened.
        EXPECT_EQ(prepared.pixelColor(prepared.width() / 2, prepared.height() / 2).red(), 128);
    }
    const QImage empty(0, 10, QImage::Format_RGB32);
    EXPECT_EQ(OCRPrep::prepare(empty).second, 1);
    EXPECT_TRUE(OCRPrep::prepare(empty).first.isNull());
}

TEST(OCRPrep, SharpeningPushesAnEdgeAwayFromItsBlur) {
    // A light stripe 4 pixels wide on a darker ground of a band too wide to be stretched.
    QImage picture = filled(300, 300, 40);
    QPainter(&picture).fillRect(148, 0, 4, 300, QColor(200, 200, 200));
    const QImage prepared = OCRPrep::prepare(picture).first;
    // The 9 × 9 blur of the stripe's middle is (4 × 200 + 5 × 40) / 9 = 111.1; 200 + 0.6 × 88.9 = 253.
    EXPECT_NEAR(prepared.pixelColor(149, 150).red(), 253, 1);
    EXPECT_EQ(prepared.pixelColor(20, 150).red(), 40);
}

TEST(OCRPrep, StretchesOnlyANarrowBandOfLevels) {
    std::vector<std::uint8_t> band;
    for (int i = 0; i < 6100; ++i) {
        band.push_back(static_cast<std::uint8_t>(100 + i % 61));
    }
    ASSERT_TRUE(OCRPrep::stretch(band));
    EXPECT_EQ(band[0], 0);
    EXPECT_EQ(band[60], 255);
    EXPECT_EQ(band[30], (255 * 30 + 30) / 60);

    std::vector<std::uint8_t> whole;
    for (int i = 0; i < 2560; ++i) {
        whole.push_back(static_cast<std::uint8_t>(i % 256));
    }
    const std::vector<std::uint8_t> copy = whole;
    EXPECT_FALSE(OCRPrep::stretch(whole));
    EXPECT_EQ(whole, copy);
    std::vector<std::uint8_t> narrow(1000);
    for (std::size_t i = 0; i < narrow.size(); ++i) {
        narrow[i] = static_cast<std::uint8_t>(120 + i % 11);
    }
    EXPECT_FALSE(OCRPrep::stretch(narrow));
    std::vector<std::uint8_t> none;
    EXPECT_FALSE(OCRPrep::stretch(none));
}

TEST(OCRPrep, TheClipCountIgnoresAFewStrayPixels) {
    // 10,000 pixels clip at 4: three stray pixels at each end don't widen the band.
    std::vector<std::uint8_t> pixels(10'000);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = static_cast<std::uint8_t>(100 + i % 61);
    }
    for (std::size_t i = 0; i < 3; ++i) {
        pixels[i] = 0;
        pixels[i + 3] = 255;
    }
    ASSERT_TRUE(OCRPrep::stretch(pixels));
    EXPECT_EQ(pixels[61], 0);     // level 100
    EXPECT_EQ(pixels[121], 255);  // level 160
    EXPECT_EQ(pixels[3], 255);
}

TEST(PictureTiles, CountsFlatToneLevelsAwayFromTheBackground) {
    const QImage flat = filled(32, 32, 90);
    EXPECT_EQ(PictureTiles::levels(flat.constBits(), flat.bytesPerLine(), 32, 32, Rect(0, 0, 32, 32)), 0);
    QImage columns(32, 32, QImage::Format_RGB32);
    for (int x = 0; x < 32; ++x) {
        for (int y = 0; y < 32; ++y) {
            columns.setPixel(x, y, qRgb(8 * x, 8 * x, 8 * x));
        }
    }
    EXPECT_EQ(PictureTiles::levels(columns.constBits(), columns.bytesPerLine(), 32, 32, Rect(0, 0, 32, 32)), 30);
    EXPECT_EQ(PictureTiles::levels(columns.constBits(), columns.bytesPerLine(), 32, 32, Rect(40, 0, 10, 10)), 0);
}

TEST(PictureMap, JudgesTilesOnceUntilTheirSignatureMoves) {
    PictureMap map;
    EXPECT_TRUE(map.holds(0));
    // Left tile a soft gradient (a picture), right tile flat.
    QImage small(64, 32, QImage::Format_RGB32);
    for (int x = 0; x < 64; ++x) {
        for (int y = 0; y < 32; ++y) {
            const int v = x < 32 ? 4 * x + 2 * y : 200;
            small.setPixel(x, y, qRgb(v, v, v));
        }
    }
    const TileGrid grid(64, 32, 32);
    std::vector<TileSignature> signatures = TileGrid::signatures(small, 32);
    map.update(small, grid, signatures);
    EXPECT_EQ(map.judgements(), (std::vector<std::int8_t>{-1, -1}));
    EXPECT_TRUE(map.holds(0));
    EXPECT_FALSE(map.holds(1));
    EXPECT_TRUE(map.holds(5));
    EXPECT_EQ(map.judgements(), (std::vector<std::int8_t>{1, 0}));

    // A changed picture whose signatures stay within 6 keeps the judgements; a moved signature judges again.
    QImage flat = filled(64, 32, 200);
    map.update(flat, grid, signatures);
    EXPECT_TRUE(map.holds(0));
    signatures[0].blocks[0] += 7;
    map.update(flat, grid, signatures);
    EXPECT_EQ(map.judgements()[0], -1);
    EXPECT_FALSE(map.holds(0));

    // Normalised rectangles, origin bottom left: nothing at the right edge, the whole frame stops at a picture.
    PictureMap fresh;
    fresh.update(small, grid, {});
    EXPECT_FALSE(fresh.anyHolds(Rect(1, 0, 0, 1)));
    EXPECT_FALSE(fresh.anyHolds(Rect(0.6, 0, 0.4, 1)));
    EXPECT_TRUE(fresh.anyHolds(Rect(0, 0, 1, 1)));
    EXPECT_EQ(fresh.judgements(), (std::vector<std::int8_t>{1, 0}));
}

}  // namespace
}  // namespace tavrin::testing
