#pragma once

#include <optional>

#include <QTransform>
#include <QUuid>

#include "TavrinCore/Foundation/Geometry.h"
#include "TavrinCore/Screenshot/ShotDocument.h"
#include "TavrinCore/Screenshot/ShotLayout.h"

namespace tavrin {

// Maps between the object space of each kind, document space (y up) and the editor's canvas (origin at the
// document's top-left, y down, scaled by the zoom), and finds the object under the pointer.
struct ShotCanvasSpace {
    ShotLayout layout;
    double zoom = 1;
    QTransform pixelate;
    QTransform other;

    ShotCanvasSpace(ShotLayout layout, double zoom);

    const QTransform& transform(ShotObjectKind kind) const { return kind == ShotObjectKind::pixelate ? pixelate : other; }
    // Canvas points per object unit.
    double scale(ShotObjectKind kind) const { return transform(kind).m11() * zoom; }
    Point documentPoint(Point canvas) const;
    Point canvasPoint(Point document) const;
    Point objectPoint(Point canvas, ShotObjectKind kind) const;
    Point canvasPointFromObject(Point object, ShotObjectKind kind) const;
    Rect canvasRect(const Rect& object, ShotObjectKind kind) const;
    Size objectDelta(Point fromCanvas, Point toCanvas, ShotObjectKind kind) const;
    // The part of the kind's object space that the visible screenshot covers.
    Rect screenRect(ShotObjectKind kind) const;
    // The topmost object under a canvas point, the tolerance in canvas points.
    std::optional<QUuid> topObject(Point canvas, const ShotDocument& document, double tolerance) const;

private:
    double documentHeight() const { return layout.documentSize.height; }
};

}  // namespace tavrin
