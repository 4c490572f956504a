#pragma once

#include <functional>

#include <QImage>
#include <QPointF>

#include "TavrinCore/Foundation/Geometry.h"

class QPainter;

namespace tavrin {

// Drawing steps of the screenshot renderer that QPainter lacks: pictures into y-up space, drop shadows and
// drawing through a greyscale mask.
namespace ShotPainting {

// A transparent 8-bit premultiplied sRGB canvas; null when it cannot be made.
QImage canvas(int width, int height);
// A painter on the canvas with y-up user space (origin at the bottom-left) and smooth drawing.
void beginUpright(QPainter& painter, QImage& canvas);

// The picture (top row first) into the rectangle of y-up user space, its top row at the rectangle's top.
void drawUpright(QPainter& painter, const Rect& rect, const QImage& picture);

// A black shadow under what draw paints: offset and blur radius are device pixels (y down), the blur a Gaussian
// of deviation blur / 2. bounds (user space) hold everything draw paints.
struct Shadow {
    QPointF offset;
    double blur = 0;
    double alpha = 0;
};
void drawWithShadow(QPainter& painter, const Rect& bounds, const Shadow& shadow,
                    const std::function<void(QPainter&)>& draw);
// Paints only the shadow that draw's coverage casts.
void drawShadowOnly(QPainter& painter, const Rect& bounds, const Shadow& shadow,
                    const std::function<void(QPainter&)>& draw);

// A greyscale mask as an alpha-only picture: white is opaque.
QImage alphaOf(const QImage& mask);
// What draw paints, kept only where the mask (stretched over rect, top row at the top) is opaque.
void drawMasked(QPainter& painter, const Rect& rect, const QImage& mask, const std::function<void(QPainter&)>& draw);

}  // namespace ShotPainting

}  // namespace tavrin
