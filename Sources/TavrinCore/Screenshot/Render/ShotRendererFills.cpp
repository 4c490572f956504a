#include <algorithm>
#include <cmath>

#include <QPainter>

#include <opencv2/imgproc.hpp>

#include "TavrinCore/Foundation/NumberText.h"
#include "TavrinCore/Render/FrameCompositor.h"
#include "TavrinCore/Render/GPU/GPURenderer.h"
#include "TavrinCore/Render/Mesh/MeshGradientRenderer.h"
#include "TavrinCore/Render/Mesh/MeshPaletteExtractor.h"
#include "TavrinCore/Screenshot/Render/ShotPainting.h"
#include "TavrinCore/Screenshot/Render/ShotRenderer.h"
#include "TavrinCore/Screenshot/ShotGPU.h"
#include "TavrinCore/Screenshot/ShotGradient.h"
#include "TavrinCore/Screenshot/ShotQtGeometry.h"

namespace tavrin {

namespace {

// A side in pixels: rounded half away from zero, at least 1.
int effectSide(double side) {
    const double rounded = std::round(side);
    if (!(rounded >= 1)) {
        return 1;
    }
    return static_cast<int>(std::min(rounded, 1e5));
}

std::string sizeText(int width, int height) {
    return std::to_string(width) + "x" + std::to_string(height);
}

}  // namespace

Rect ShotRenderer::aspectFill(Size picture, const Rect& rect) {
    if (!(picture.width > 0) || !(picture.height > 0)) {
        return rect;
    }
    const Rect r = rect.standardized();
    const double factor = std::max(r.width() / picture.width, r.height() / picture.height);
    const Size size{picture.width * factor, picture.height * factor};
    return Rect(r.midX() - size.width / 2, r.midY() - size.height / 2, size.width, size.height);
}

void ShotRenderer::drawBackground(const ShotDocument& document, const ShotLayout& layout, QPainter& painter,
                                  double scale) const {
    const auto& background = document.globals.background;
    if (!background) {
        return;
    }
    const Rect whole(0, 0, layout.documentSize.width, layout.documentSize.height);
    if (background->mesh) {
        if (const auto mesh = meshBackground(background->mesh->intensity, whole, scale)) {
            ShotPainting::drawUpright(painter, whole, *mesh);
            return;
        }
    }
    if (const auto stops = ShotGradient::stops(background->id)) {
        // The gradient is laid out top-down.
        painter.save();
        painter.translate(0, whole.height());
        painter.scale(1, -1);
        GradientDrawing::draw(ShotGradient::config(*stops), QRectF(0, 0, whole.width(), whole.height()), painter);
        painter.restore();
        return;
    }
    if (background->type == ShotBackground::Kind::image || !background->color) {
        if (!background->fileReference || !images_) {
            return;
        }
        const auto picture = images_(*background->fileReference);
        if (!picture || picture->isNull()) {
            return;
        }
        const double blur = document.globals.backgroundBlur.value_or(0);
        const double sigma = layout.unit() * blur * 0.5 * scale;
        if (sigma > 0.01) {
            if (const auto blurred =
                    blurredBackground(*picture, *background->fileReference, whole, scale, sigma, blur)) {
                ShotPainting::drawUpright(painter, whole, *blurred);
                return;
            }
        }
        ShotPainting::drawUpright(
            painter, aspectFill(Size{double(picture->width()), double(picture->height())}, whole), *picture);
        return;
    }
    painter.fillRect(ShotQtGeometry::toQt(whole), background->color->qColor());
}

std::optional<QImage> ShotRenderer::meshBackground(double intensity, const Rect& rect, double scale) const {
    const int width = effectSide(rect.width() * scale);
    const int height = effectSide(rect.height() * scale);
    const std::string key = NumberText::description(intensity) + "|" + sizeText(width, height);
    if (auto hit = cached(meshCache_, key)) {
        return hit;
    }
    MeshPalette palette;
    {
        const std::lock_guard guard(lock_);
        if (!meshPalette_) {
            meshPalette_ = MeshPaletteExtractor::palette(mainImage_);
        }
        palette = *meshPalette_;
    }
    std::optional<QImage> mesh;
    ShotGPU::withRenderer([&](GPURenderer& renderer) {
        try {
            const GPUImage image = MeshGradientRenderer::image(palette, Size{double(width), double(height)}, 0,
                                                               intensity);
            QImage read = renderer.readImage(image, Rect(0, 0, width, height));
            if (read.width() == width && read.height() == height) {
                mesh = std::move(read);
            }
        } catch (const std::exception&) {
            mesh.reset();
        }
    });
    if (!mesh) {
        return std::nullopt;
    }
    store(meshCache_, effectLimit, key, mesh);
    return mesh;
}

std::optional<QImage> ShotRenderer::blurredBackground(const QImage& picture, const ShotFileReference& reference,
                                                      const Rect& rect, double scale, double sigma,
                                                      double blur) const {
    const int width = effectSide(rect.width() * scale);
    const int height = effectSide(rect.height() * scale);
    const std::string key = reference.name + "|" + NumberText::description(blur) + "|" + sizeText(width, height);
    if (auto hit = cached(backgroundBlurCache_, key)) {
        return hit;
    }
    // Never above the picture's own resolution, never a deviation above 8 working pixels.
    const double reduction = std::min({double(picture.width()) / width, double(picture.height()) / height,
                                       sigma > 8 ? 8 / sigma : 1.0});
    const int workWidth = effectSide(width * reduction);
    const int workHeight = effectSide(height * reduction);
    QImage working = ShotPainting::canvas(workWidth, workHeight);
    if (working.isNull()) {
        return std::nullopt;
    }
    {
        QPainter painter;
        ShotPainting::beginUpright(painter, working);
        const Rect area(0, 0, workWidth, workHeight);
        ShotPainting::drawUpright(painter, aspectFill(Size{double(picture.width()), double(picture.height())}, area),
                                  picture);
        painter.end();
    }
    cv::Mat pixels(working.height(), working.width(), CV_8UC4, working.bits(),
                   static_cast<std::size_t>(working.bytesPerLine()));
    const double workSigma = sigma * reduction;
    cv::GaussianBlur(pixels, pixels, cv::Size(0, 0), workSigma, workSigma, cv::BORDER_REPLICATE);
    store(backgroundBlurCache_, effectLimit, key, working);
    return working;
}

}  // namespace tavrin
