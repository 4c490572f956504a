#include <algorithm>
#include <cmath>

#include <QPainter>
#include <QPainterPath>

#include "TavrinCore/Foundation/NumberText.h"
#include "TavrinCore/Render/DirectionalShadow.h"
#include "TavrinCore/Render/FrameCompositor.h"
#include "TavrinCore/Render/GPU/GPURenderer.h"
#include "TavrinCore/Render/RoundedRectImage.h"
#include "TavrinCore/Render/ShadowGeometry.h"
#include "TavrinCore/Screenshot/Render/ShotPainting.h"
#include "TavrinCore/Screenshot/Render/ShotRenderer.h"
#include "TavrinCore/Screenshot/ShotGPU.h"
#include "TavrinCore/Screenshot/ShotQtGeometry.h"

namespace tavrin {

namespace {

QPainterPath roundedOrPlain(const Rect& rect, double radius) {
    QPainterPath path;
    if (radius > 0 && rect.width() > 0 && rect.height() > 0) {
        path = RoundedRectImage::continuousPath(rect, radius);
    } else {
        path.addRect(ShotQtGeometry::toQt(rect));
    }
    path.setFillRule(Qt::WindingFill);
    return path;
}

Rect scaled(const Rect& rect, double factor) {
    return Rect(rect.x() * factor, rect.y() * factor, rect.width() * factor, rect.height() * factor);
}

std::string text(const Rect& rect) {
    return NumberText::description(rect.x()) + "," + NumberText::description(rect.y()) + "," +
           NumberText::description(rect.width()) + "," + NumberText::description(rect.height());
}

std::string text(Point point) {
    return NumberText::description(point.x) + "," + NumberText::description(point.y);
}

std::string text(const ShadowConfig& config) {
    return NumberText::description(config.intensity) + "," + NumberText::description(config.distance) + "," +
           NumberText::description(config.angle) + "," + NumberText::description(config.blur) + "," +
           (config.isDirectional ? "true" : "false");
}

// The plain shadow of the settings in device pixels: offsets are y up in the settings and y down on devices.
std::optional<ShotPainting::Shadow> plainShadow(const ShadowConfig& config, double unit, double d) {
    const auto resolved = ShadowGeometry::resolve(config, FrameCompositor::shadowV4, unit);
    if (!resolved) {
        return std::nullopt;
    }
    return ShotPainting::Shadow{QPointF(resolved->offset.x * d, -resolved->offset.y * d),
                                resolved->sigma * d * ShadowGeometry::cgBlurPerSigma, resolved->alpha};
}

bool wantsDirectional(const ShadowConfig& config, double unit, double d) {
    return config.intensity > 0 && config.isDirectional && unit * d > 0;
}

}  // namespace

void ShotRenderer::drawCard(const ShotDocument& document, const ShotLayout& layout, double scale,
                            QPainter& painter) const {
    const ShotGlobals& globals = document.globals;
    const Rect card = layout.cardRect;
    const QPainterPath cardPath = roundedOrPlain(card, layout.cornerRadius);
    const QColor insetColor = globals.insetColor.value_or(ShotColor::white).qColor();
    const double unit = layout.unit();

    if (layout.hasBackground && !globals.isWindowShot) {
        const ShadowConfig config = globals.shadowConfig();
        const Rect canvas(0, 0, layout.documentSize.width, layout.documentSize.height);
        const bool directional = wantsDirectional(config, unit, scale) &&
                                 drawDirectionalShadow(config, card, layout.cornerRadius, canvas, unit, scale, painter);
        if (!directional) {
            if (const auto shadow = plainShadow(config, unit, scale)) {
                ShotPainting::drawWithShadow(painter, card, *shadow,
                                             [&](QPainter& target) { target.fillPath(cardPath, insetColor); });
            }
        }
    }

    painter.save();
    painter.setClipPath(cardPath, Qt::IntersectClip);
    const ShotInsets& balance = layout.balance;
    if (layout.inset > 0 || balance.top != 0 || balance.left != 0 || balance.bottom != 0 || balance.right != 0) {
        painter.fillPath(cardPath, insetColor);
    }
    if (globals.cropColor && globals.cropColor->a > 0) {
        painter.fillRect(ShotQtGeometry::toQt(layout.imageRect), globals.cropColor->qColor());
    }
    const double margin = layout.inset + std::min({balance.top, balance.left, balance.bottom, balance.right});
    QPainterPath pictureClip;
    if (margin > 0 && margin < layout.cornerRadius && !layout.imageRect.isEmpty()) {
        pictureClip = roundedOrPlain(layout.imageRect, layout.cornerRadius - margin);
    } else {
        pictureClip.addRect(ShotQtGeometry::toQt(layout.imageRect));
    }
    painter.setClipPath(pictureClip, Qt::IntersectClip);
    const double factor = std::max(0.01, document.imageRetinaFactor);
    ShotPainting::drawUpright(painter,
                              Rect(layout.imageOrigin, Size{mainImage_.width() / factor, mainImage_.height() / factor}),
                              mainImage_);
    painter.restore();
}

void ShotRenderer::drawDevice(const ShotDocument& document, const ShotLayout& layout, const FrameArt& frame,
                              double scale, QPainter& painter) const {
    const ShotFrameArt& art = frame.art;
    const Rect bodyRect = layout.bodyRect->standardized();
    const double k = bodyRect.width() / std::max(1.0, art.size.width);
    const Rect body = art.body ? Rect(bodyRect.minX() + art.body->minX() * k, bodyRect.minY() + art.body->minY() * k,
                                      art.body->width() * k, art.body->height() * k)
                               : bodyRect;
    const Rect visible = ShotQtGeometry::fromQt(layout.contentTransform.inverted().mapRect(
        QRectF(0, 0, layout.documentSize.width, layout.documentSize.height)));
    const double unit = layout.unit();

    if (layout.hasBackground) {
        const ShadowConfig config = document.globals.shadowConfig();
        const bool directional = wantsDirectional(config, unit, scale) &&
                                 drawDirectionalShadow(config, body, art.bodyRadius * k, visible, unit, scale, painter);
        if (!directional) {
            const auto shadow = plainShadow(config, unit, scale);
            const auto outline = shadow ? silhouette(frame.choice, art) : std::nullopt;
            if (shadow && outline) {
                ShotPainting::drawWithShadow(painter, bodyRect, *shadow, [&](QPainter& target) {
                    ShotPainting::drawUpright(target, bodyRect, *outline);
                });
            }
        }
    }

    ShotPainting::drawMasked(painter, bodyRect, art.screenMask, [&](QPainter& target) {
        target.fillRect(ShotQtGeometry::toQt(bodyRect), Qt::black);
        ShotPainting::drawUpright(target, layout.imageRect, mainImage_);
    });
    ShotPainting::drawUpright(painter, bodyRect, art.art);
}

bool ShotRenderer::drawDirectionalShadow(const ShadowConfig& config, const Rect& body, double cornerRadius,
                                         const Rect& canvas, double unit, double d, QPainter& painter) const {
    const Rect caster = scaled(body.standardized(), d);
    const double radius = std::min(cornerRadius * d, std::min(caster.width(), caster.height()) / 2);
    const auto shadow = DirectionalShadow::make(config, caster, radius, scaled(canvas.standardized(), d), unit * d, 1);
    if (!shadow) {
        return false;
    }
    const Rect area = shadow->extent().integral();
    const std::string key = text(config) + "|" + text(area) + "|" + text(shadow->center) + "|" +
                            NumberText::description(shadow->cornerRadius) + "|" + text(shadow->light) + "|" +
                            NumberText::description(shadow->unit);
    auto image = cached(shadowCache_, key);
    if (!image) {
        std::optional<QImage> made;
        ShotGPU::withRenderer([&](GPURenderer& renderer) {
            try {
                const auto traced = shadow->image(renderer.context());
                if (traced) {
                    QImage read = renderer.readImage(*traced, area);
                    if (!read.isNull()) {
                        made = std::move(read);
                    }
                }
            } catch (const std::exception&) {
                made.reset();
            }
        });
        store(shadowCache_, effectLimit, key, made);
        if (!made) {
            return false;
        }
        image = std::move(made);
    }
    ShotPainting::drawUpright(painter, scaled(area, 1 / d), *image);
    return true;
}

std::optional<QImage> ShotRenderer::silhouette(const ShotFrameChoice& choice, const ShotFrameArt& art) const {
    if (auto hit = cached(silhouetteCache_, choice)) {
        return hit;
    }
    // Black wherever the body mask is opaque; drawn, an alpha-only picture is black.
    const QImage outline = ShotPainting::alphaOf(art.bodyMask);
    if (outline.isNull()) {
        return std::nullopt;
    }
    store(silhouetteCache_, effectLimit, choice, outline);
    return outline;
}

}  // namespace tavrin
