#include <algorithm>
#include <cmath>

#include <QPainter>
#include <QPainterPath>

#include "TavrinCore/Render/GPU/GPURenderer.h"
#include "TavrinCore/Render/LoupeRenderer.h"
#include "TavrinCore/Screenshot/Render/ShotPainting.h"
#include "TavrinCore/Screenshot/Render/ShotRenderer.h"
#include "TavrinCore/Screenshot/ShotGPU.h"

namespace tavrin {

namespace {

// The loupe picture stays within this many pixels.
constexpr double loupePixelBudget = 9'000'000;

std::string optionsText(const ShotRenderer::Options& options) {
    std::string text = options.drawShadow ? "true|" : "false|";
    if (options.excludeObject) {
        text += options.excludeObject->toString(QUuid::WithoutBraces).toUpper().toStdString();
    }
    return text;
}

LoupeUniforms glassUniforms(double px, double py, double radius, double zoom, int width, int height) {
    const double lightLength = std::hypot(0.45, 0.89);
    LoupeUniforms u;
    u.centerX = float(px);
    u.centerY = float(height - py);
    u.radius = float(radius);
    u.bevel = float(0.2 * radius);
    u.zoom = float(zoom);
    u.chromaticAberration = 0.5f;
    u.lightDirX = float(-0.45 / lightLength);
    u.lightDirY = float(-0.89 / lightLength);
    u.shineExponent = 8;
    u.lightTilt = 0.9f;
    u.shadowAlpha = 0.35f;
    u.shadowSize = float(0.35 * radius);
    u.presence = 1;
    u.innerShineSize = 1;
    u.innerShineStrength = 0.25f;
    u.innerRainbow = 0.5f;
    u.innerRainbowSpanStart = 0;
    u.outerShineSize = 0.5f;
    u.outerShineStrength = 0.3f;
    u.outerRainbow = 0.5f;
    u.outerRainbowSpanStart = 0;
    u.poolWhiteLevel = 0.5f;
    u.shinePolish = 0.9f;
    u.shineArcWidth = 0.3f;
    u.shineArcEdge = 0.25f;
    u.shineInnerArcWidth = 0.55f;
    u.shineInnerArcEdge = 0.125f;
    u.lightWarmth = 0.75f;
    u.rainbowSpectrumStart = 1;
    u.rainbowSpectrumEnd = 0;
    u.rainbowCondense = 0.6f;
    u.ringSampling = 1;
    u.rimReflectionStrength = 1;
    u.rimReflectionReach = 1;
    u.rimReflectionBevel = 1.5f;
    u.canvasW = float(width);
    u.canvasH = float(height);
    u.smearQuality = 32;
    u.regionX = 0;
    u.regionY = 0;
    return u;
}

}  // namespace

void ShotRenderer::drawLoupe(const ShotObject& loupe, const std::vector<ShotObject>& below,
                             const ShotDocument& document, const ShotLayout& layout, const Options& options,
                             QPainter& painter) const {
    const Rect lens = loupe.rect();
    if (lens.isNull() || !(lens.width() > 0) || !(lens.height() > 0)) {
        return;
    }
    const Point centre = lens.center();
    const double radius = std::min(lens.width(), lens.height()) / 2;
    if (!(radius > 0.5)) {
        return;
    }
    const QTransform device = painter.combinedTransform();
    const double s = std::max(0.25, std::hypot(device.m11(), device.m12()));
    const double outer = 2 / s + 1.35 * radius;
    const Rect whole(-layout.objectOrigin.x, -layout.objectOrigin.y, layout.documentSize.width,
                     layout.documentSize.height);
    Rect region = Rect(centre.x - outer, centre.y - outer, 2 * outer, 2 * outer).intersection(whole);
    if (region.isNull() || region.isEmpty()) {
        return;
    }
    const double q = std::min(std::sqrt(loupePixelBudget / (region.width() * region.height())), s);
    const double width = std::ceil(region.width() * q);
    const double height = std::ceil(region.height() * q);
    if (!(width >= 1) || !(height >= 1) || width > 1e5 || height > 1e5) {
        return;
    }
    region = Rect(region.origin, Size{width / q, height / q});

    const LoupeKey key{below, loupe, document.globals, optionsText(options), region, q};
    auto image = cached(loupeCache_, key);
    if (!image) {
        ShotDocument seen = document;
        seen.objects = below;
        auto made = makeLoupe(loupe, seen, options, region, layout, q, int(width), int(height));
        store(loupeCache_, loupeLimit, key, made);
        if (!made) {
            return;
        }
        image = std::move(made);
    }
    painter.save();
    QPainterPath circle;
    circle.setFillRule(Qt::WindingFill);
    circle.addEllipse(QRectF(centre.x - outer, centre.y - outer, 2 * outer, 2 * outer));
    painter.setClipPath(circle, Qt::IntersectClip);
    ShotPainting::drawUpright(painter, region, *image);
    painter.restore();
}

std::optional<QImage> ShotRenderer::makeLoupe(const ShotObject& loupe, const ShotDocument& document,
                                              const Options& options, const Rect& region, const ShotLayout& layout,
                                              double q, int width, int height) const {
    const Options unflipped{options.drawShadow, options.excludeObject, false};
    const double zoom = std::clamp(loupe.zoom.value_or(ShotLoupe::defaultZoom), ShotLoupe::minimumZoom,
                                   ShotLoupe::maximumZoom);
    const Rect lens = loupe.rect();
    const double radius = std::min(lens.width(), lens.height()) / 2;
    const QTransform toRegion = QTransform::fromTranslate(-(region.minX() + layout.objectOrigin.x) * q,
                                                          -(region.minY() + layout.objectOrigin.y) * q);
    const auto plain = renderInto(document, width, height, toRegion, q, unflipped);
    if (!plain) {
        return std::nullopt;
    }
    const double px = (lens.midX() - region.minX()) * q;
    const double py = (lens.midY() - region.minY()) * q;
    const QTransform magnifying = toRegion * QTransform::fromTranslate(-px, -py) * QTransform::fromScale(zoom, zoom) *
                                  QTransform::fromTranslate(px, py);
    const auto magnified = renderInto(document, width, height, magnifying, q, unflipped);
    if (!magnified) {
        return std::nullopt;
    }
    std::optional<QImage> glass;
    ShotGPU::withRenderer([&](GPURenderer& renderer) {
        try {
            const Rect extent(0, 0, width, height);
            const GPUImage plainImage = renderer.upload(*plain);
            const GPUImage content = renderer.upload(*magnified);
            const GPUImage frost =
                plainImage.clampedToExtent().gaussianBlurred(std::max(0.5, 0.03 * radius * q)).cropped(extent);
            const GPUImage lensed = LoupeRenderer::apply(plainImage, content, frost,
                                                         glassUniforms(px, py, radius * q, zoom, width, height));
            QImage read = renderer.readImage(lensed, extent);
            if (read.width() == width && read.height() == height) {
                glass = std::move(read);
            }
        } catch (const std::exception&) {
            glass.reset();
        }
    });
    return glass;
}

}  // namespace tavrin
