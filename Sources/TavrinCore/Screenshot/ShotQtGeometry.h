#pragma once

#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include "TavrinCore/Foundation/Geometry.h"

namespace tavrin {

// Conversions between the model's geometry and the drawing layer's; both use the same y-up document space here.
namespace ShotQtGeometry {

inline QPointF toQt(Point point) { return {point.x, point.y}; }
inline Point fromQt(QPointF point) { return {point.x(), point.y()}; }
// The null rectangle becomes an empty rectangle at the origin.
inline QRectF toQt(const Rect& rect) {
    if (rect.isNull()) {
        return {};
    }
    const Rect r = rect.standardized();
    return {r.x(), r.y(), r.width(), r.height()};
}
inline Rect fromQt(const QRectF& rect) { return Rect(rect.x(), rect.y(), rect.width(), rect.height()).standardized(); }
// The tight bounding box of a path; null for a path without elements.
inline Rect bounds(const QPainterPath& path) {
    if (path.elementCount() == 0) {
        return Rect::null();
    }
    return fromQt(path.boundingRect());
}

}  // namespace ShotQtGeometry

}  // namespace tavrin
