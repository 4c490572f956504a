#include "TavrinCore/Screenshot/ShapeGeometry.h"

#include <QPainterPathStroker>

#include "TavrinCore/Screenshot/ShotQtGeometry.h"

namespace tavrin::ShapeGeometry {

using ShotQtGeometry::toQt;

namespace {

QPainterPath roundedOrPlain(const Rect& rect, double radius) {
    QPainterPath path;
    if (radius > 0) {
        path.addRoundedRect(toQt(rect), radius, radius);
    } else {
        path.addRect(toQt(rect));
    }
    return path;
}

double capped(double radius, const Rect& rect) {
    return std::max(0.0, std::min({radius, rect.width() / 2, rect.height() / 2}));
}

}  // namespace

QPainterPath stroked(const QPainterPath& path, double width, Qt::PenCapStyle cap, Qt::PenJoinStyle join) {
    if (!(width > 0)) {
        return {};
    }
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(cap);
    stroker.setJoinStyle(join);
    stroker.setMiterLimit(10);
    QPainterPath outline = stroker.createStroke(path);
    // A subpath of a single point (the drawing layer drops zero-length lines) still shows its caps: a dot
    // for round caps, a square for square caps.
    const int count = path.elementCount();
    for (int i = 0; i < count && cap != Qt::FlatCap; ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        const bool alone = e.isMoveTo() && (i + 1 == count || path.elementAt(i + 1).isMoveTo());
        if (alone) {
            const QRectF box(e.x - width / 2, e.y - width / 2, width, width);
            if (cap == Qt::RoundCap) {
                outline.addEllipse(box);
            } else {
                outline.addRect(box);
            }
        }
    }
    outline.setFillRule(Qt::WindingFill);
    return outline;
}

QPainterPath rectangle(const Rect& rect, double thickness) {
    QPainterPath path;
    path.addRect(toQt(rect));
    return stroked(path, std::max(0.01, thickness));
}

QPainterPath ellipse(const Rect& rect, double thickness) {
    QPainterPath path;
    path.addEllipse(toQt(rect));
    return stroked(path, std::max(0.01, thickness));
}

QPainterPath line(Point start, Point end, double thickness) {
    QPainterPath path(toQt(start));
    path.lineTo(toQt(end));
    return stroked(path, std::max(0.01, thickness));
}

double filledRectangleRadius(Size size) {
    const double w = std::abs(size.width);
    const double h = std::abs(size.height);
    if (w > 10 && h > 10) {
        return 5;
    }
    return w > 5 && h > 5 ? 2 : 0;
}

QPainterPath filledRectangle(const Rect& rect) {
    const Rect r = rect.standardized();
    return roundedOrPlain(r, capped(filledRectangleRadius(r.size), r));
}

QPainterPath spotlight(const Rect& rect, SpotlightShape shape) {
    const Rect r = rect.standardized();
    switch (shape) {
    case SpotlightShape::rectangle: return roundedOrPlain(r, 0);
    case SpotlightShape::ellipse: {
        QPainterPath path;
        path.addEllipse(toQt(r));
        return path;
    }
    case SpotlightShape::roundedRect: {
        const double radius = r.width() > 30.5733 && r.height() > 30.5733 ? 10 : 0.25 * std::min(r.width(), r.height());
        return roundedOrPlain(r, capped(radius, r));
    }
    }
    return {};
}

QPainterPath spotlightDim(const Rect& document, const std::vector<QPainterPath>& shapes) {
    QPainterPath dim;
    dim.addRect(toQt(document).adjusted(-100000, -100000, 100000, 100000));
    if (!shapes.empty()) {
        QPainterPath holes;
        holes.setFillRule(Qt::WindingFill);
        for (const auto& shape : shapes) {
            holes = holes.united(shape);
        }
        dim.addPath(holes);
    }
    dim.setFillRule(Qt::OddEvenFill);
    return dim;
}

}  // namespace tavrin::ShapeGeometry
