#include "TavrinCore/Screenshot/Render/ShotRenderer.h"

#include <algorithm>
#include <cmath>

#include <QPainter>

#include "TavrinCore/Screenshot/Render/ShotPainting.h"
#include "TavrinCore/Screenshot/ShotQtGeometry.h"

namespace tavrin {

namespace {

std::size_t combined(std::size_t seed, std::size_t value) {
    return seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

// Where object shadows of all but text fall, and how far, in points before scaling.
constexpr double objectShadowDrop = 2;
constexpr double textShadowDrop = 3;
constexpr double objectShadowBlur = 6;
constexpr double objectShadowAlpha = 0.1;

bool castsObjectShadow(ShotObjectKind kind) {
    return kind != ShotObjectKind::drawHighlight && kind != ShotObjectKind::image;
}

// The room an annotation may paint beyond its editing bounds (stroke caps, arrow heads, the text's descenders).
Rect paintedBounds(const ShotObject& object, const Rect& everything) {
    const Rect bounds = object.bounds();
    if (bounds.isNull()) {
        return everything;
    }
    const double room = object.thickness.value_or(ObjectRenderer::defaultThickness) * 2 + 10;
    return bounds.standardized().insetBy(-room, -room);
}

}  // namespace

std::size_t ShotRenderer::LoupeKey::hashValue() const {
    std::size_t seed = below.size();
    for (const auto& object : below) {
        seed = combined(seed, object.hashValue());
    }
    seed = combined(seed, lens.hashValue());
    seed = combined(seed, globals.hashValue());
    seed = combined(seed, std::hash<std::string>{}(options));
    const Rect r = region.standardized();
    for (const double value : {r.x(), r.y(), r.width(), r.height(), scale}) {
        seed = combined(seed, std::hash<double>{}(value));
    }
    return seed;
}

ShotRenderer::ShotRenderer(QImage mainImage, ImageLookup images, FrameProvider frames,
                           std::optional<DeviceCatalog> catalog)
    : mainImage_(std::move(mainImage)), images_(std::move(images)), frames_(std::move(frames)),
      catalog_(std::move(catalog)) {}

ShotRenderer::FrameProvider ShotRenderer::defaultFrames() {
    return [](const ShotFrameChoice& choice) { return ShotFrames::art(choice, DeviceFrames::shared()); };
}

Size ShotRenderer::imageSize(const ShotDocument& document) const {
    const double factor = std::max(0.01, document.imageRetinaFactor);
    return {mainImage_.width() / factor, mainImage_.height() / factor};
}

std::optional<ShotFrameChoice> ShotRenderer::frameChoice(const ShotDocument& document) const {
    const auto& device = document.globals.device;
    if (!device || !device->frameEnabled) {
        return std::nullopt;
    }
    const auto exists = [this](const std::string& key) {
        return frames_ && frames_(ShotFrameChoice{key, 0}).has_value();
    };
    return ShotFrames::resolve(*device, Size{double(mainImage_.width()), double(mainImage_.height())}, catalog_,
                               exists);
}

std::optional<ShotRenderer::FrameArt> ShotRenderer::frameArt(const ShotDocument& document) const {
    const auto choice = frameChoice(document);
    if (!choice || !frames_) {
        return std::nullopt;
    }
    auto art = frames_(*choice);
    if (!art) {
        return std::nullopt;
    }
    return FrameArt{*choice, std::move(*art)};
}

namespace {

ShotLayout layoutWith(Size imageSize, const ShotDocument& document, const std::optional<ShotRenderer::FrameArt>& frame) {
    std::optional<ShotFrameGeometry> geometry;
    if (frame) {
        geometry = ShotFrameGeometry{frame->art.size, frame->art.hole};
    }
    return ShotLayout(imageSize, document.globals, geometry);
}

int pixelSide(double side) {
    const double rounded = std::round(side);
    if (!(rounded >= 1) || rounded > 1e6) {
        return 0;
    }
    return static_cast<int>(rounded);
}

}  // namespace

ShotLayout ShotRenderer::layout(const ShotDocument& document) const {
    return layoutWith(imageSize(document), document, frameArt(document));
}

std::optional<QImage> ShotRenderer::render(const ShotDocument& document, double scale, const Options& options) const {
    const ShotLayout shotLayout = layout(document);
    const int width = pixelSide(shotLayout.documentSize.width * scale);
    const int height = pixelSide(shotLayout.documentSize.height * scale);
    if (width == 0 || height == 0) {
        return std::nullopt;
    }
    return renderInto(document, width, height, QTransform(), scale, options);
}

std::optional<QImage> ShotRenderer::renderInto(const ShotDocument& document, int width, int height,
                                               const QTransform& before, double scale, const Options& options) const {
    QImage canvas = ShotPainting::canvas(width, height);
    if (canvas.isNull()) {
        return std::nullopt;
    }
    QPainter painter;
    ShotPainting::beginUpright(painter, canvas);
    painter.setTransform(before, true);
    draw(document, painter, scale, options);
    painter.end();
    return canvas;
}

void ShotRenderer::draw(const ShotDocument& document, QPainter& painter, double scale, const Options& options) const {
    const auto frame = frameArt(document);
    const ShotLayout shotLayout = layoutWith(imageSize(document), document, frame);
    const Size size = shotLayout.documentSize;

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.scale(scale, scale);
    painter.setClipRect(QRectF(0, 0, size.width, size.height), Qt::IntersectClip);

    drawBackground(document, shotLayout, painter, scale);

    painter.save();
    double drawingScale = scale;
    if (shotLayout.isDeviceShot) {
        painter.setTransform(shotLayout.contentTransform, true);
        drawingScale = scale * shotLayout.contentTransform.m11();
    }
    if (!frame || !shotLayout.bodyRect) {
        drawCard(document, shotLayout, drawingScale, painter);
    } else {
        drawDevice(document, shotLayout, *frame, drawingScale, painter);
    }
    painter.restore();

    std::vector<ShotObject> visible;
    visible.reserve(document.objects.size());
    for (const auto& object : document.objects) {
        if (!options.excludeObject || object.id != *options.excludeObject) {
            visible.push_back(object);
        }
    }
    std::vector<const ShotObject*> redactions;
    std::vector<const ShotObject*> spotlights;
    for (const auto& object : visible) {
        if (object.kind == ShotObjectKind::pixelate) {
            redactions.push_back(&object);
        } else if (object.kind == ShotObjectKind::spotlight) {
            spotlights.push_back(&object);
        }
    }

    painter.save();
    if (shotLayout.isDeviceShot) {
        const QTransform picture = QTransform::fromScale(shotLayout.imageScale.width, shotLayout.imageScale.height) *
                                   QTransform::fromTranslate(shotLayout.imageOrigin.x, shotLayout.imageOrigin.y) *
                                   shotLayout.contentTransform;
        painter.setTransform(picture, true);
    } else {
        painter.translate(shotLayout.imageOrigin.x, shotLayout.imageOrigin.y);
    }
    drawRedactions(redactions, document, painter);
    painter.restore();

    painter.translate(shotLayout.objectOrigin.x, shotLayout.objectOrigin.y);
    drawSpotlights(spotlights, document, shotLayout, painter);

    const Rect everything(-shotLayout.objectOrigin.x, -shotLayout.objectOrigin.y, size.width, size.height);
    for (std::size_t i = 0; i < visible.size(); ++i) {
        const ShotObject& object = visible[i];
        switch (object.kind) {
        case ShotObjectKind::generic:
        case ShotObjectKind::pixelate:
        case ShotObjectKind::spotlight: continue;
        case ShotObjectKind::loupe:
            drawLoupe(object, std::vector<ShotObject>(visible.begin(), visible.begin() + std::ptrdiff_t(i)), document,
                      shotLayout, options, painter);
            continue;
        default: break;
        }
        painter.save();
        const auto paint = [&](QPainter& target) { ObjectRenderer::draw(object, target, images_); };
        if (options.drawShadow && castsObjectShadow(object.kind)) {
            const double drop = object.kind == ShotObjectKind::text ? textShadowDrop : objectShadowDrop;
            const ShotPainting::Shadow shadow{QPointF(0, drop * scale), objectShadowBlur * scale, objectShadowAlpha};
            ShotPainting::drawWithShadow(painter, paintedBounds(object, everything), shadow, paint);
        } else {
            paint(painter);
        }
        painter.restore();
    }
    painter.restore();
}

std::optional<QImage> ShotRenderer::thumbnail(const ShotDocument& document, int width) const {
    const ShotLayout shotLayout = layout(document);
    if (!(shotLayout.documentSize.width > 0)) {
        return std::nullopt;
    }
    return render(document, width / shotLayout.documentSize.width, Options::forExport());
}

std::optional<QImage> ShotRenderer::flattened(const ShotDocument& document) const {
    ShotDocument bare = document;
    bare.globals.cropRect.reset();
    bare.globals.cropColor.reset();
    bare.globals.expansionBase.reset();
    bare.globals.background.reset();
    bare.globals.isWindowShot = false;
    return render(bare, document.imageRetinaFactor, Options::forExport());
}

}  // namespace tavrin
