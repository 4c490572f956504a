#include <QPainter>
#include <cmath>
#include <gtest/gtest.h>

#include "CompositorTestSupport.h"
#include "LayerKernelsReference.h"
#include "TavrinCore/Render/MaskRenderer.h"

namespace tavrin {
namespace {

using testing::matchesReference;
using testing::rgbaAt;

// Left half one colour, right half another (or top and bottom), 8-bit sRGB.
QImage halves(int width, int height, QColor first, QColor second, bool vertical = false) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(first);
    QPainter painter(&image);
    if (vertical) {
        painter.fillRect(0, height / 2, width, height - height / 2, second);
    } else {
        painter.fillRect(width / 2, 0, width - width / 2, height, second);
    }
    return image;
}

MaskFrame frame(Rect bounds01, double opacity, bool covers, double highlight = 0, double radius01 = 0) {
    MaskFrame f;
    f.bounds01 = bounds01;
    f.opacity = opacity;
    f.covers = covers;
    f.highlightOpacity = highlight;
    f.cornerRadius01 = radius01;
    return f;
}

class Masks : public ::testing::Test {
protected:
    Masks() {
        testing::addCompositorKernels(reference);
        testing::addLayerKernels(reference);
    }
    QImage read(const GPUImage& image) { return gpu.readImage(image, area); }

    GPURenderer& gpu = testing::sharedRenderer();
    testing::ReferenceRenderer reference{gpu};
    const Rect area{0, 0, 80, 40};
    const Size video{80, 40};
    const GPUImage picture = gpu.upload(testing::testPicture(80, 40).convertToFormat(QImage::Format_RGB32));
};

TEST_F(Masks, HighlightsDarkenOutsideAllTheirBoxesOnceByTheDarkest) {
    const QImage before = read(picture);
    EXPECT_EQ(MaskRenderer::apply({}, picture, video).node(), picture.node());
    EXPECT_EQ(MaskRenderer::apply({frame(Rect(0.1, 0.1, 0.3, 0.3), 1, false, 0.6)}, picture, {0, 40}).node(),
              picture.node());
    // 0.001 or less of darkness, or hidden frames, change nothing.
    const QImage faint = read(MaskRenderer::apply({frame(Rect(0.1, 0.1, 0.3, 0.3), 0.002, false, 0.5)}, picture, video));
    EXPECT_EQ(testing::compareImages(faint, before).maximum, 0);

    // Darkness max(0.6 · 0.5, 0.2 · 1) = 0.3; two overlapping boxes leave their union alone.
    const GPUImage lit = MaskRenderer::apply(
        {frame(Rect(0.1, 0.1, 0.3, 0.5), 0.5, false, 0.6), frame(Rect(0.3, 0.2, 0.4, 0.5), 1, false, 0.2)}, picture, video);
    EXPECT_TRUE(matchesReference(reference, lit, area));
    const QImage image = read(lit);
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{12, 8}, {30, 12}, {50, 20}}) {
        EXPECT_EQ(rgbaAt(image, x, y), rgbaAt(before, x, y)) << x << "," << y;
    }
    const auto outside = rgbaAt(image, 75, 35);
    const auto original = rgbaAt(before, 75, 35);
    for (std::size_t c = 0; c < 3; ++c) {
        const double expected = testing::toSRGB(testing::toLinear(original[c] / 255.0) * 0.7) * 255;
        EXPECT_NEAR(outside[c], expected, 1.5) << c;
    }
}

TEST_F(Masks, CoverFillsItsBoxWithColoursMeasuredInsideIt) {
    // Over a uniform area the fill is exactly that colour, opaque.
    const GPUImage flat = gpu.upload(halves(80, 40, QColor(40, 120, 200), QColor(40, 120, 200)));
    const QImage flatCovered = read(MaskRenderer::apply({frame(Rect(0.2, 0.2, 0.5, 0.5), 1, true)}, flat, video));
    EXPECT_EQ(rgbaAt(flatCovered, 40, 20), (std::array<int, 4>{40, 120, 200, 255}));

    // Over a colour change the fill runs from the left colour at its left edge to the right one at its right.
    const GPUImage split = gpu.upload(halves(80, 40, QColor(250, 0, 0), QColor(0, 0, 250)));
    const GPUImage covered = MaskRenderer::apply({frame(Rect(0.25, 0.25, 0.5, 0.5), 1, true, 0, 0.05)}, split, video);
    EXPECT_TRUE(matchesReference(reference, covered, area));
    const QImage image = read(covered);
    EXPECT_GT(rgbaAt(image, 21, 20)[0], 200);
    EXPECT_GT(rgbaAt(image, 58, 20)[2], 200);
    EXPECT_GT(rgbaAt(image, 40, 20)[0], 60);
    EXPECT_GT(rgbaAt(image, 40, 20)[2], 60);
    EXPECT_EQ(rgbaAt(image, 10, 5), (std::array<int, 4>{250, 0, 0, 255}));

    // Half opacity shows the fill half over the picture; the rounded corner (radius 0.05 · 80 = 4) keeps it.
    const QImage half = read(MaskRenderer::apply({frame(Rect(0.2, 0.2, 0.5, 0.5), 0.5, true)}, picture, video));
    EXPECT_TRUE(matchesReference(
        reference, MaskRenderer::apply({frame(Rect(0.2, 0.2, 0.5, 0.5), 0.5, true)}, picture, video), area));
    EXPECT_NE(rgbaAt(half, 30, 15), rgbaAt(read(picture), 30, 15));
    EXPECT_EQ(rgbaAt(image, 20, 10), (std::array<int, 4>{250, 0, 0, 255}));
}

TEST_F(Masks, EveryBoxIsCoveredAndBoxesBeyondTheFrameAreClipped) {
    const GPUImage split = gpu.upload(halves(80, 40, QColor(250, 0, 0), QColor(0, 0, 250)));
    // Two boxes of one mask, and a box half outside the frame.
    const GPUImage covered = MaskRenderer::apply(
        {frame(Rect(0.0, 0.0, 0.2, 0.4), 1, true), frame(Rect(0.6, 0.5, 0.2, 0.4), 1, true),
         frame(Rect(0.9, -0.2, 0.5, 0.5), 1, true), frame(Rect(2, 2, 0.5, 0.5), 1, true)},
        split, video);
    EXPECT_TRUE(matchesReference(reference, covered, area));
    EXPECT_EQ(covered.extent(), area);
    // A box too small to measure is still hidden, under the neutral fill.
    const GPUImage tiny = MaskRenderer::apply({frame(Rect(0.5, 0.5, 0.008, 0.5), 1, true)}, split, video);
    const auto grey = rgbaAt(read(tiny), 40, 30);
    EXPECT_NEAR(grey[0], 128, 1);
    EXPECT_NEAR(grey[2], 128, 1);
    // A box whose numbers are not numbers is left out without harm.
    const double nan = std::nan("");
    EXPECT_NO_THROW(read(MaskRenderer::apply({frame(Rect(nan, 0, 0.5, 0.5), 1, true)}, split, video)));
}

TEST_F(Masks, CoversMeasureAllRegionsWithOneReadBackOfTheAtlas) {
    const GPUImage split = gpu.upload(halves(80, 40, QColor(250, 0, 0), QColor(0, 0, 250), true));
    EXPECT_EQ(MaskRenderer::applyCovers({}, split, gpu).node(), split.node());
    const std::vector<CoverRect> covers = {{Rect(10, 4, 30, 32), SensitiveKind::email, "a"},
                                           {Rect(50, 10, 20, 8), SensitiveKind::card, "b"}};
    // Sampling rects (11.5, 5.5, 27, 29) and (51.5, 23.5, 17, 5) read regions of 28 × 30 and 18 × 6 pixels, stacked:
    // one read of 28 × 36 pixels.
    const std::size_t before = gpu.pixelsRead();
    const GPUImage covered = MaskRenderer::applyCovers(covers, split, gpu);
    EXPECT_EQ(gpu.pixelsRead() - before, 28u * 36u);
    const QImage image = read(covered);
    // The first cover straddles the change: its upper corners are red, its lower ones blue.
    EXPECT_GT(rgbaAt(image, 12, 6)[0], 200);
    EXPECT_GT(rgbaAt(image, 12, 34)[2], 200);
    // The second lies in the red half: exactly red.
    EXPECT_EQ(rgbaAt(image, 60, 14), (std::array<int, 4>{250, 0, 0, 255}));
    EXPECT_EQ(rgbaAt(image, 5, 5), rgbaAt(read(split), 5, 5));

    const auto slot = MaskRenderer::slot(Rect(10, 4, 30, 32), 0);
    ASSERT_TRUE(slot);
    EXPECT_EQ(slot->lattice, Rect(11.5, 5.5, 27, 29));
    EXPECT_FALSE(MaskRenderer::slot(Rect(0, 0, 0.5, 10), 0));
}

TEST_F(Masks, UnmeasurableCoversAreHiddenUnderTheNeutralFill) {
    const GPUImage flat = gpu.upload(halves(80, 40, QColor(10, 200, 10), QColor(10, 200, 10)));
    // Half a pixel wide: mid-grey. Outside the frame: nothing of it shows. Not a number: the frame is hidden.
    const QImage thin = read(MaskRenderer::applyCovers({{Rect(20, 10, 0.5, 10), SensitiveKind::email, ""}}, flat, gpu));
    EXPECT_NEAR(rgbaAt(thin, 20, 15)[0], 128, 1);
    EXPECT_NEAR(rgbaAt(thin, 20, 15)[1], 128, 1);
    EXPECT_EQ(rgbaAt(thin, 30, 15), (std::array<int, 4>{10, 200, 10, 255}));
    const QImage point = read(MaskRenderer::applyCovers({{Rect(30, 20, 0, 0), SensitiveKind::card, ""}}, flat, gpu));
    EXPECT_NEAR(rgbaAt(point, 30, 20)[1], 128, 1);
    const GPUImage outside = MaskRenderer::applyCovers({{Rect(200, 10, 10, 10), SensitiveKind::email, ""}}, flat, gpu);
    EXPECT_EQ(testing::compareImages(read(outside), read(flat)).maximum, 0);
    const double nan = std::nan("");
    const QImage hidden =
        read(MaskRenderer::applyCovers({{Rect(nan, 10, 10, 10), SensitiveKind::email, ""}}, flat, gpu));
    EXPECT_NEAR(rgbaAt(hidden, 70, 35)[1], 128, 1);
}

TEST_F(Masks, FacesAreBlurredInASoftEllipseAndTextNearThemIsMeasuredBlurred) {
    const std::vector<CoverRect> faces = {{Rect(20, 6, 40, 28), SensitiveKind::face, "f"}};
    const GPUImage blurred = MaskRenderer::applyCovers(faces, picture, gpu);
    EXPECT_EQ(blurred.extent(), area);
    EXPECT_TRUE(matchesReference(reference, blurred, area, 3));
    const QImage image = read(blurred);
    const QImage before = read(picture);
    EXPECT_EQ(rgbaAt(image, 5, 5), rgbaAt(before, 5, 5));
    EXPECT_EQ(rgbaAt(image, 21, 7), rgbaAt(before, 21, 7));  // the ellipse's clear corner
    EXPECT_GT(testing::compareImages(image, before).maximum, 20);

    // A text cover touching the face is measured on the blurred picture, one far from it on the plain one.
    const GPUImage near = MaskRenderer::applyCovers(
        {faces[0], {Rect(58, 10, 12, 10), SensitiveKind::email, "t"}, {Rect(2, 2, 4, 4), SensitiveKind::email, "u"}},
        picture, gpu);
    EXPECT_TRUE(matchesReference(reference, near, area, 3));
}

}  // namespace
}  // namespace tavrin
