#include "TavrinCore/Screenshot/ShotCanvasSpace.h"

#include "TavrinCore/Screenshot/ShotQtGeometry.h"

namespace tavrin {

using ShotQtGeometry::fromQt;
using ShotQtGeometry::toQt;

ShotCanvasSpace::ShotCanvasSpace(ShotLayout spaceLayout, double canvasZoom)
    : layout(std::move(spaceLayout)), zoom(canvasZoom),
      pixelate(layout.objectTransform(ShotObjectKind::pixelate)),
      other(layout.objectTransform(ShotObjectKind::generic)) {}

Point ShotCanvasSpace::documentPoint(Point canvas) const {
    return {canvas.x / zoom, documentHeight() - canvas.y / zoom};
}

Point ShotCanvasSpace::canvasPoint(Point document) const {
    return {document.x * zoom, (documentHeight() - document.y) * zoom};
}

Point ShotCanvasSpace::objectPoint(Point canvas, ShotObjectKind kind) const {
    return fromQt(transform(kind).inverted().map(toQt(documentPoint(canvas))));
}

Point ShotCanvasSpace::canvasPointFromObject(Point object, ShotObjectKind kind) const {
    return canvasPoint(fromQt(transform(kind).map(toQt(object))));
}

Rect ShotCanvasSpace::canvasRect(const Rect& object, ShotObjectKind kind) const {
    const QRectF r = transform(kind).mapRect(toQt(object));
    return Rect(r.left() * zoom, (documentHeight() - r.bottom()) * zoom, r.width() * zoom, r.height() * zoom);
}

Size ShotCanvasSpace::objectDelta(Point fromCanvas, Point toCanvas, ShotObjectKind kind) const {
    const Point a = objectPoint(fromCanvas, kind);
    const Point b = objectPoint(toCanvas, kind);
    return {b.x - a.x, b.y - a.y};
}

Rect ShotCanvasSpace::screenRect(ShotObjectKind kind) const {
    if (!layout.isDeviceShot) {
        return layout.cropRect;
    }
    const QRectF shown = layout.contentTransform.mapRect(toQt(layout.imageRect));
    return fromQt(transform(kind).inverted().mapRect(shown));
}

std::optional<QUuid> ShotCanvasSpace::topObject(Point canvas, const ShotDocument& document, double tolerance) const {
    const Point d = documentPoint(canvas);
    for (auto it = document.objects.rbegin(); it != document.objects.rend(); ++it) {
        const QTransform& t = transform(it->kind);
        const Point p = fromQt(t.inverted().map(toQt(d)));
        if (it->hitTest(p, tolerance / std::max(0.01, t.m11() * zoom))) {
            return it->id;
        }
    }
    return std::nullopt;
}

}  // namespace tavrin
