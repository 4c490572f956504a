#pragma once

#include <QPainterPath>
#include <QRectF>

namespace tavrin {

// The kit's shapes. Rounded rectangles have continuous corners: each corner curve starts a little before the
// circle's tangent point and bends in gradually, so straight edges flow into the corners.
namespace KitShape {

QPainterPath roundedRect(const QRectF& rect, double radius);
QPainterPath capsule(const QRectF& rect);
QPainterPath circle(const QRectF& rect);

}  // namespace KitShape

}  // namespace tavrin
