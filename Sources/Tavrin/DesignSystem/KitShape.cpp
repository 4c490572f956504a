#include "Tavrin/DesignSystem/KitShape.h"

#include <algorithm>

namespace tavrin::KitShape {

QPainterPath roundedRect(const QRectF& rect, double radius) {
    QPainterPath path;
    if (rect.isEmpty()) {
        return path;
    }
    const double limit = std::min(rect.width(), rect.height()) / 2;
    const double r = std::clamp(radius, 0.0, limit);
    if (r <= 0) {
        path.addRect(rect);
        return path;
    }
    // The corner curve spans 1.28 r along each edge where there is room; its handles reach 0.64 of the way.
    const double d = std::min(r * 1.28, limit);
    const double h = d * 0.64;
    const double l = rect.left(), t = rect.top(), rt = rect.right(), b = rect.bottom();
    path.moveTo(l + d, t);
    path.lineTo(rt - d, t);
    path.cubicTo(rt - d + h, t, rt, t + d - h, rt, t + d);
    path.lineTo(rt, b - d);
    path.cubicTo(rt, b - d + h, rt - d + h, b, rt - d, b);
    path.lineTo(l + d, b);
    path.cubicTo(l + d - h, b, l, b - d + h, l, b - d);
    path.lineTo(l, t + d);
    path.cubicTo(l, t + d - h, l + d - h, t, l + d, t);
    path.closeSubpath();
    return path;
}

QPainterPath capsule(const QRectF& rect) {
    QPainterPath path;
    const double r = std::min(rect.width(), rect.height()) / 2;
    path.addRoundedRect(rect, r, r);
    return path;
}

QPainterPath circle(const QRectF& rect) {
    QPainterPath path;
    path.addEllipse(rect);
    return path;
}

}  // namespace tavrin::KitShape
