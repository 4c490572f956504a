#include <algorithm>

#include <QPainter>
#include <QPainterPath>

#include "TavrinCore/Foundation/NumberText.h"
#include "TavrinCore/Screenshot/RedactRenderer.h"
#include "TavrinCore/Screenshot/Render/ShotPainting.h"
#include "TavrinCore/Screenshot/Render/ShotRenderer.h"
#include "TavrinCore/Screenshot/ShapeGeometry.h"
#include "TavrinCore/Screenshot/ShotQtGeometry.h"

namespace tavrin {

namespace {

constexpr double defaultIntensity = 10;
constexpr double defaultSpotlightAlpha = 0.45;

int styleIndex(PixelateStyle style) {
    switch (style) {
    case PixelateStyle::pixelate: return 0;
    case PixelateStyle::secureBlur: return 1;
    case PixelateStyle::smoothBlur: return 2;
    case PixelateStyle::blackOut: return 3;
    }
    return 0;
}

// Where the pixel lattice of a redaction sits, fixed by the first byte of its id: 0 to 1.
double latticeSeed(const QUuid& id) {
    const QByteArray bytes = id.toRfc4122();
    return static_cast<unsigned char>(bytes.at(0)) / 255.0;
}

}  // namespace

void ShotRenderer::drawRedactions(const std::vector<const ShotObject*>& redactions, const ShotDocument& document,
                                  QPainter& painter) const {
    if (redactions.empty()) {
        return;
    }
    const PixelateStyle style = document.globals.pixelateStyle.value_or(PixelateStyle::pixelate);
    const double intensity = document.globals.pixelateIntensity.value_or(defaultIntensity);
    const double d = document.imageRetinaFactor;
    const Rect picture(0, 0, mainImage_.width(), mainImage_.height());
    for (const ShotObject* redaction : redactions) {
        const Rect rect = redaction->rect();
        if (rect.isNull() || !(rect.width() > 0) || !(rect.height() > 0)) {
            continue;
        }
        if (style == PixelateStyle::blackOut) {
            painter.fillRect(ShotQtGeometry::toQt(rect), Qt::black);
            continue;
        }
        const Rect pixels(rect.x() * d, rect.y() * d, rect.width() * d, rect.height() * d);
        const std::string key = redaction->idText() + "|" + NumberText::description(pixels.x()) + "," +
                                NumberText::description(pixels.y()) + "," + NumberText::description(pixels.width()) +
                                "," + NumberText::description(pixels.height()) + "|" +
                                std::to_string(styleIndex(style)) + "|" + NumberText::description(intensity);
        auto image = cached(redactCache_, key);
        if (!image) {
            auto made = RedactRenderer::image(mainImage_, pixels, style, intensity, d, latticeSeed(redaction->id));
            store(redactCache_, redactLimit, key, made);
            if (!made) {
                continue;
            }
            image = std::move(made);
        }
        const Rect placed = pixels.integral().intersection(picture);
        if (placed.isNull() || placed.isEmpty()) {
            continue;
        }
        ShotPainting::drawUpright(painter, Rect(placed.x() / d, placed.y() / d, placed.width() / d, placed.height() / d),
                                  *image);
    }
}

void ShotRenderer::drawSpotlights(const std::vector<const ShotObject*>& spotlights, const ShotDocument& document,
                                  const ShotLayout& layout, QPainter& painter) const {
    if (spotlights.empty()) {
        return;
    }
    std::vector<QPainterPath> shapes;
    shapes.reserve(spotlights.size());
    for (const ShotObject* spotlight : spotlights) {
        const Rect rect = spotlight->rect();
        shapes.push_back(rect.isNull() ? QPainterPath()
                                       : ShapeGeometry::spotlight(rect, spotlight->shape.value_or(SpotlightShape::roundedRect)));
    }
    const Rect whole(-layout.objectOrigin.x, -layout.objectOrigin.y, layout.documentSize.width,
                     layout.documentSize.height);
    const double alpha = document.globals.spotlightOpacity ? *document.globals.spotlightOpacity / 100
                                                           : defaultSpotlightAlpha;
    painter.fillPath(ShapeGeometry::spotlightDim(whole, shapes), QColor::fromRgbF(0, 0, 0, std::clamp(alpha, 0.0, 1.0)));
}

}  // namespace tavrin
