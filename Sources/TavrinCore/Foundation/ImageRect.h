#pragma once

#include "TavrinCore/Foundation/Geometry.h"

namespace tavrin {

// Rectangles of the image pipeline: y grows upwards from the bottom-left corner, an image without bounds has the
// infinite rectangle as its extent, and an image without pixels has the null rectangle.
namespace ImageRect {

inline constexpr double infiniteSide = 1e18;

constexpr Rect infinite() { return Rect(-infiniteSide / 2, -infiniteSide / 2, infiniteSide, infiniteSide); }
inline bool isInfinite(const Rect& rect) {
    return !rect.isNull() && (rect.size.width >= infiniteSide / 2 || rect.size.height >= infiniteSide / 2);
}
// Null or without area.
inline bool isEmpty(const Rect& rect) { return rect.isNull() || rect.size.width <= 0 || rect.size.height <= 0; }
inline Rect intersect(const Rect& a, const Rect& b) {
    const Rect r = a.intersection(b);
    return isEmpty(r) ? Rect::null() : r;
}
inline Rect unite(const Rect& a, const Rect& b) {
    if (isEmpty(a)) {
        return isEmpty(b) ? Rect::null() : b;
    }
    if (isEmpty(b)) {
        return a;
    }
    if (isInfinite(a) || isInfinite(b)) {
        return infinite();
    }
    return a.unionWith(b);
}
inline Rect grown(const Rect& rect, double amount) {
    if (isEmpty(rect) || isInfinite(rect)) {
        return rect;
    }
    return Rect(rect.minX() - amount, rect.minY() - amount, rect.width() + 2 * amount, rect.height() + 2 * amount);
}
// A top-down rectangle of a canvas of the given height in the image convention.
inline Rect flipped(const Rect& topDown, double canvasHeight) {
    return Rect(topDown.minX(), canvasHeight - topDown.maxY(), topDown.width(), topDown.height());
}

}  // namespace ImageRect

}  // namespace tavrin
