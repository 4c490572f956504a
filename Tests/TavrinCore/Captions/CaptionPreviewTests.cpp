#include <gtest/gtest.h>

#include <cstdlib>

#include "CaptionTestSupport.h"
#include "TavrinCore/Captions/CaptionPreview.h"

namespace tavrin {
namespace {

using testing::keep;

// The bounds of the pixels that differ between two pictures of one size.
QRect changed(const QImage& a, const QImage& b) {
    QRect bounds;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y)) {
                bounds |= QRect(x, y, 1, 1);
            }
        }
    }
    return bounds;
}

TEST(CaptionPreview, DrawsTheSampleBackdrop) {
    EXPECT_EQ(CaptionPreview::sampleBackdrop(0, 100), std::nullopt);
    EXPECT_EQ(CaptionPreview::sampleBackdrop(100, -1), std::nullopt);
    const QImage backdrop = *CaptionPreview::sampleBackdrop(400, 300);
    EXPECT_EQ(backdrop.size(), QSize(400, 300));
    const QColor corner = backdrop.pixelColor(0, 0);
    EXPECT_NEAR(corner.red(), 0.42 * 255, 4) << "the gradient starts violet at the top left";
    EXPECT_NEAR(corner.green(), 0.37 * 255, 4);
    EXPECT_NEAR(corner.blue(), 0.84 * 255, 4);
    EXPECT_GT(backdrop.pixelColor(398, 298).red(), 220) << "and ends orange at the bottom right";
    const QColor window = backdrop.pixelColor(200, 150);
    EXPECT_GT(window.lightness(), 240) << "a light window in the middle";
    const QColor title = backdrop.pixelColor(200, 32);
    EXPECT_LT(title.lightness(), window.lightness()) << "under a darker title bar";
    keep(backdrop, "backdrop");
}

TEST(CaptionPreview, CaptionsTheSampleWordLargeAtTheBottom) {
    const QImage backdrop = *CaptionPreview::sampleBackdrop(480, 270);
    EXPECT_EQ(CaptionPreview::image("Hello", CaptionsConfig(), QImage(0, 100, QImage::Format_ARGB32)), std::nullopt);

    // Size, position and reveal are the preview's own.
    CaptionsConfig solid;
    solid.sizeRatio = 0.01;
    solid.position01 = Point01{0, 0};
    solid.wordsReveal = "word-by-word";
    const QImage picture = *CaptionPreview::image(CaptionPreview::sampleText, solid, backdrop);
    EXPECT_EQ(picture.size(), backdrop.size());
    const QRect caption = changed(picture, backdrop);
    EXPECT_NEAR(caption.center().x(), 240, 2) << "centred";
    EXPECT_NEAR(caption.bottom(), 270 - 270 / 12.0 + 0.25 * 0.17 * 270, 3) << "at the bottom of the caption area";
    EXPECT_NEAR(caption.height(), 1.21 * 0.17 * 270 + 0.5 * 0.17 * 270, 6) << "text of 0.17 of the height in its box";
    keep(picture, "preview-solid");

    CaptionsConfig outline;
    outline.boxStyle = "outline";
    outline.color = "#ffd60a";
    const QImage outlined = *CaptionPreview::image("Hello", outline, backdrop);
    const QRect word = changed(outlined, backdrop);
    EXPECT_LT(word.width(), caption.width()) << "no box around the outlined word";
    keep(outlined, "preview-outline");

    CaptionsConfig material;
    material.boxStyle = "material";
    material.backgroundColor = "#f0f0f0";
    material.color = "#111111";
    keep(*CaptionPreview::image("Hello", material, backdrop), "preview-material");
}

}  // namespace
}  // namespace tavrin
