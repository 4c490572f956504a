#include <gtest/gtest.h>

#include <QPainter>

#include <cmath>

#include "../GPUTestSupport.h"
#include "ExportLensReference.h"
#include "TavrinCore/Foundation/StudioError.h"
#include "TavrinCore/Render/ExportEffects/ExportLensRenderer.h"

namespace tavrin {
namespace {

using testing::FloatImage;
using testing::sharedRendererPointer;

// Hard edges, gradients and partial transparency, so that magnification, blur and fade all show.
QImage editorStill(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(30, 30, 36));
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, width, height);
    gradient.setColorAt(0, QColor(255, 60, 0));
    gradient.setColorAt(1, QColor(0, 120, 255));
    painter.fillRect(QRectF(0, 0, width * 0.7, height * 0.8), gradient);
    for (int x = 0; x < width; x += 8) {
        painter.fillRect(QRectF(x, height * 0.45, 4, height * 0.5), QColor(250, 250, 250));
    }
    painter.setBrush(QColor(20, 220, 60, 140));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRectF(width * 0.35, height * 0.2, width * 0.5, height * 0.7));
    return image;
}

FloatImage linear(GPURenderer& renderer, const GPUImage& image) {
    const Rect extent = image.extent();
    FloatImage result(static_cast<int>(extent.width()), static_cast<int>(extent.height()));
    result.pixels = renderer.readLinear(image, extent);
    return result;
}

// 8-bit sRGB premultiplied, as the read-back writes it.
std::array<int, 4> encoded(const float* linearPremultiplied) {
    const float a = std::clamp(linearPremultiplied[3], 0.f, 1.f);
    std::array<int, 4> result{};
    for (int c = 0; c < 3; ++c) {
        const double straight = linearPremultiplied[3] > 0 ? linearPremultiplied[c] / linearPremultiplied[3] : 0;
        const double magnitude = std::abs(straight);
        const double curve = magnitude <= 0.0031308 ? magnitude * 12.92 : 1.055 * std::pow(magnitude, 1 / 2.4) - 0.055;
        const double srgb = std::clamp(std::copysign(curve, straight), 0.0, 1.0);
        result[c] = static_cast<int>(std::lround(srgb * a * 255));
    }
    result[3] = static_cast<int>(std::lround(a * 255));
    return result;
}

TEST(ExportLensRenderer, MatchesTheCPUReferenceAcrossTheSweep) {
    const ExportLensRenderer lens(sharedRendererPointer());
    const ExportLensStill still = lens.prepare(editorStill(160, 120), 20);
    EXPECT_EQ(still.size, (Size{160, 120}));
    EXPECT_EQ(still.soft.extent(), Rect(0, 0, 40, 30));
    const FloatImage sharp = linear(*sharedRendererPointer(), still.sharp);
    const FloatImage soft = linear(*sharedRendererPointer(), still.soft);

    const int width = 200;
    const int height = 150;
    for (const double sweep : {0.3, 0.6, 0.9}) {
        const QImage gpu = lens.render(still, sweep, width, height);
        ASSERT_EQ(gpu.size(), QSize(width, height));
        ASSERT_EQ(gpu.format(), QImage::Format_RGBA8888_Premultiplied);
        const FloatImage reference = testing::renderLens(sharp, soft, ExportLensUniforms::make(sweep, width, height));
        int worst = 0;
        int covered = 0;
        for (int y = 0; y < height; ++y) {
            const std::uint8_t* row = gpu.constScanLine(y);
            for (int x = 0; x < width; ++x) {
                const std::array<int, 4> expected = encoded(reference.at(x, y));
                covered += expected[3] > 0;
                for (int c = 0; c < 4; ++c) {
                    const int difference = std::abs(row[x * 4 + c] - expected[c]);
                    if (difference > worst && difference > 2) {
                        ADD_FAILURE() << "sweep " << sweep << " pixel (" << x << ", " << y << ") channel " << c
                                      << ": GPU " << int(row[x * 4 + c]) << ", reference " << expected[c];
                    }
                    worst = std::max(worst, difference);
                }
            }
        }
        EXPECT_GT(covered, width * height / 10) << "the lens shows at sweep " << sweep;
        EXPECT_LE(worst, 2) << sweep;
    }
}

TEST(ExportLensRenderer, LensIsAbsentAtRestAndTheStillShowsOneToOneAtTheEnd) {
    const ExportLensRenderer lens(sharedRendererPointer());
    const QImage picture = editorStill(96, 64);
    const ExportLensStill still = lens.prepare(picture, 8);

    const QImage atRest = lens.render(still, 0, 96, 64);
    ASSERT_FALSE(atRest.isNull());
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 96; ++x) {
            ASSERT_EQ(atRest.pixel(x, y), 0u) << x << "," << y;
        }
    }

    // At the end the middle of the target is the still itself.
    const QImage done = lens.render(still, 1, 96, 64).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (const QPoint p : {QPoint(48, 38), QPoint(20, 50), QPoint(70, 30)}) {
        const QColor gpu = done.pixelColor(p);
        const QColor cpu = picture.pixelColor(p);
        EXPECT_NEAR(gpu.red(), cpu.red(), 1) << p.x() << "," << p.y();
        EXPECT_NEAR(gpu.green(), cpu.green(), 1);
        EXPECT_NEAR(gpu.blue(), cpu.blue(), 1);
        EXPECT_EQ(gpu.alpha(), 255);
    }
}

TEST(ExportLensRenderer, RimBlurHasAFloorAndBadStillsAreRefused) {
    const ExportLensRenderer lens(sharedRendererPointer());
    const QImage picture = editorStill(64, 48);
    const FloatImage none = linear(*sharedRendererPointer(), lens.prepare(picture, 0).soft);
    const FloatImage small = linear(*sharedRendererPointer(), lens.prepare(picture, 2).soft);
    const FloatImage wide = linear(*sharedRendererPointer(), lens.prepare(picture, 40).soft);
    EXPECT_EQ(none.pixels, small.pixels) << "both blur with sigma 0.5";
    EXPECT_NE(none.pixels, wide.pixels);

    try {
        lens.prepare(QImage(), 20);
        FAIL() << "a null still was prepared";
    } catch (const StudioError& error) {
        EXPECT_EQ(error.detail(), "couldn’t read the editor still");
        EXPECT_EQ(error.errorCase(), StudioError::Case::render);
    }
    EXPECT_TRUE(lens.render(ExportLensStill{}, 0.5, 10, 10).isNull());
    EXPECT_TRUE(lens.render(lens.prepare(picture, 2), 0.5, 0, 10).isNull());
}

TEST(ExportLensRenderer, PreparesInTheBackground) {
    std::optional<ExportLensStill> still = ExportLensRenderer::prepareInBackground(editorStill(32, 24), 4).get();
    ASSERT_TRUE(still.has_value());
    EXPECT_EQ(still->size, (Size{32, 24}));
    const ExportLensRenderer lens(still->renderer);
    EXPECT_EQ(lens.render(*still, 0.6, 32, 24).size(), QSize(32, 24));
    EXPECT_FALSE(ExportLensRenderer::prepareInBackground(QImage(), 4).get().has_value());
}

}  // namespace
}  // namespace tavrin
