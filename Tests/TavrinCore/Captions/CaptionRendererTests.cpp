#include <gtest/gtest.h>

#include <QPainter>

#include <cstdlib>

#include "CaptionTestSupport.h"
#include "TavrinCore/Captions/CaptionPreview.h"
#include "TavrinCore/Captions/CaptionRenderer.h"
#include "TavrinCore/Captions/CaptionTrack.h"

namespace tavrin {
namespace {

using testing::captionStage;
using testing::keep;

CaptionFrame frameOf(const char* box, std::vector<CaptionFrame::Word> words, double boxOpacity = 1) {
    CaptionFrame frame;
    frame.box = Rect(700, 900, 520, 90);
    frame.boxOpacity = boxOpacity;
    frame.words = std::move(words);
    frame.font = CaptionFont::sansSerif;
    frame.fontSize = 54;
    frame.color = "#ffffff";
    frame.backgroundColor = "#1040c0";
    frame.isMaterial = std::string(box) == "material";
    frame.isOutlined = std::string(box) == "outline";
    return frame;
}

QColor pixel(const QImage& image, double x, double y) {
    return image.pixelColor(static_cast<int>(x), static_cast<int>(y));
}

TEST(CaptionRenderer, MapsTheStageOntoTheCanvasHeight) {
    const Rect r(100, 200, 300, 60);
    const Rect small = CaptionRenderer::canvasRect(r, captionStage, Size{1280, 720});
    EXPECT_NEAR(small.x(), 100.0 * 2 / 3, 1e-9);
    EXPECT_NEAR(small.y(), 200.0 * 2 / 3, 1e-9);
    EXPECT_NEAR(small.width(), 200, 1e-9);
    EXPECT_NEAR(small.height(), 40, 1e-9);
    EXPECT_EQ(CaptionRenderer::canvasRect(r, captionStage, Size{1440, 1080}), Rect(100 - 240, 200, 300, 60));
    EXPECT_EQ(CaptionRenderer::canvasRect(r, captionStage, Size{3840, 2160}), Rect(200, 400, 600, 120));
}

TEST(CaptionRenderer, KeysTexturesByQuarterPoints) {
    const auto key = [](double size, bool outlined = false) {
        return CaptionRenderer::textureKey(" Hi", CaptionFont::rounded, CaptionTextWeight::semibold, outlined, size,
                                           "#fff", "#000");
    };
    EXPECT_EQ(key(54.1),
              " Hi\x01rounded\x01semibold\x01\x01"
              "216\x01#fff");
    EXPECT_EQ(key(54.2),
              " Hi\x01rounded\x01semibold\x01\x01"
              "217\x01#fff");
    EXPECT_EQ(key(54.12), key(54.1));
    EXPECT_EQ(key(54.125), key(54.13)) << "halves round away from zero";
    EXPECT_EQ(key(54.1, true),
              " Hi\x01rounded\x01semibold\x01#000\x01"
              "216\x01#fff");

    CaptionRenderer renderer;
    const auto a = renderer.word("Hi", CaptionFont::sansSerif, CaptionTextWeight::regular, false, 54.1, "#fff", "#000");
    const auto b =
        renderer.word("Hi", CaptionFont::sansSerif, CaptionTextWeight::regular, false, 54.12, "#fff", "#000");
    const auto c = renderer.word("Hi", CaptionFont::sansSerif, CaptionTextWeight::regular, false, 54.2, "#fff", "#000");
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_EQ(renderer.rasterisedTextureCount(), 2u);
}

TEST(CaptionRenderer, EmptiesItsCacheWholeWhenItOverflows) {
    CaptionRenderer renderer;
    for (int i = 0; i <= 512; ++i) {
        renderer.word(std::to_string(i), CaptionFont::sansSerif, CaptionTextWeight::regular, false, 10, "#fff", "#000");
    }
    EXPECT_EQ(renderer.cachedTextureCount(), 513u);
    const auto kept = renderer.word("0", CaptionFont::sansSerif, CaptionTextWeight::regular, false, 10, "#fff", "#000");
    EXPECT_EQ(renderer.cachedTextureCount(), 513u) << "a cached texture comes back without a change";
    renderer.word("new", CaptionFont::sansSerif, CaptionTextWeight::regular, false, 10, "#fff", "#000");
    EXPECT_EQ(renderer.cachedTextureCount(), 1u);
    EXPECT_FALSE(kept->image.isNull()) << "textures handed out stay usable";
}

TEST(CaptionRenderer, RasterisesWordsWithTheirOutlineRoom) {
    CaptionRenderer renderer;
    const double size = 40;
    const auto plain = renderer.word("\u00c9quip", CaptionFont::sansSerif, CaptionTextWeight::regular, false, size,
                                     "#ffffff", "#000000");
    EXPECT_EQ(plain->border, 0);
    EXPECT_EQ(plain->image.width(), plain->size.width);
    EXPECT_EQ(plain->size.width, std::ceil(plain->size.width));
    const auto outlined =
        renderer.word("", CaptionFont::sansSerif, CaptionTextWeight::semibold, true, size, "#ffffff", "#000000");
    const int border = static_cast<int>(std::ceil(0.345 * size));
    EXPECT_EQ(outlined->border, border);
    EXPECT_EQ(outlined->image.width(), 2 * border + static_cast<int>(std::ceil(2 * size / 64)))
        << "an empty outlined text still has its margins and border";

    // The ink sits inside the text box, the accent's top a margin below the top.
    const QImage& image = plain->image;
    int top = image.height();
    for (int y = 0; y < image.height() && top == image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y).alpha() > 128) {
                top = y;
                break;
            }
        }
    }
    EXPECT_LE(top, 2);
    EXPECT_GE(top, 0);
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);
}

TEST(CaptionRenderer, DrawsTheBoxStylesAndTheWords) {
    CaptionRenderer renderer;
    const CaptionFrame::Word hello{"Hello", Rect(760, 915, 200, 60), 1};
    const QSize canvas(1920, 1080);
    QImage backdrop = *CaptionPreview::sampleBackdrop(canvas.width(), canvas.height());

    const QImage solid = renderer.layer(frameOf("solid", {hello}), captionStage, canvas, backdrop);
    ASSERT_FALSE(solid.isNull());
    EXPECT_EQ(pixel(solid, 1150, 945), QColor(0x10, 0x40, 0xc0)) << "the box colour inside the capsule";
    EXPECT_EQ(pixel(solid, 702, 902).alpha(), 0) << "the capsule's round corner";
    EXPECT_EQ(pixel(solid, 600, 945).alpha(), 0);
    int inked = 0;
    for (int y = 915; y < 975; ++y) {
        for (int x = 760; x < 960; ++x) {
            inked += pixel(solid, x, y) == QColor(255, 255, 255) ? 1 : 0;
        }
    }
    EXPECT_GT(inked, 500) << "white text over the box";

    const QImage faded = renderer.layer(frameOf("solid", {}, 0.5), captionStage, canvas, backdrop);
    EXPECT_NEAR(pixel(faded, 1150, 945).alphaF(), 0.5, 0.01);

    const QImage outline = renderer.layer(frameOf("outline", {hello}), captionStage, canvas, backdrop);
    EXPECT_EQ(pixel(outline, 1150, 945).alpha(), 0) << "the outline style has no box";
    EXPECT_FALSE(renderer.plan(frameOf("outline", {hello}), captionStage, Size{1920, 1080}).box);

    const QImage material = renderer.layer(frameOf("material", {hello}), captionStage, canvas, backdrop);
    const QColor frosted = pixel(material, 1150, 945);
    EXPECT_EQ(frosted.alpha(), 255);
    EXPECT_LT(frosted.lightness(), pixel(backdrop, 1150, 945).lightness()) << "the dark tint for a dark box colour";
    EXPECT_GT(pixel(material, 960, 992).alpha(), 0) << "a soft shadow below the box";

    keep(solid, "solid");
    keep(outline, "outline");
    keep(material, "material");
}

TEST(CaptionRenderer, DrawsNothingForInvisibleFrames) {
    CaptionRenderer renderer;
    const CaptionFrame::Word faint{"Hello", Rect(760, 915, 200, 60), 0.0009};
    const CaptionFrame::Word flat{"Hello", Rect(760, 915, 0, 60), 1};
    EXPECT_TRUE(
        renderer.layer(frameOf("solid", {faint, flat}, 0.0005), captionStage, QSize(1280, 720), QImage()).isNull());
    EXPECT_EQ(renderer.rasterisedTextureCount(), 0u);
    EXPECT_TRUE(renderer.plan(frameOf("solid", {faint}, 1), captionStage, Size{0, 0}).isEmpty());
}

TEST(CaptionRenderer, DrawsWhatTheTrackAnimates) {
    CaptionsConfig config;
    config.boxStyle = "solid";
    const CaptionTrack track({{0, 1000, 1400, "Captions", std::nullopt, std::nullopt},
                              {1, 1500, 2000, "follow", std::nullopt, std::nullopt},
                              {2, 2100, 2600, "speech", std::nullopt, std::nullopt}},
                             config, captionStage);
    const QImage backdrop = *CaptionPreview::sampleBackdrop(1280, 720);
    QImage shown = backdrop.copy();
    CaptionRenderer renderer;
    const QImage layer = renderer.layer(*track.frame(2400), captionStage, shown.size(), backdrop);
    QPainter painter(&shown);
    painter.drawImage(0, 0, layer);
    painter.end();
    keep(shown, "track");
    EXPECT_EQ(renderer.rasterisedTextureCount(), 3u);
    renderer.layer(*track.frame(2450), captionStage, shown.size(), backdrop);
    EXPECT_EQ(renderer.rasterisedTextureCount(), 3u) << "moving and fading words reuse their textures";
}

}  // namespace
}  // namespace tavrin
