// The editing geometry of ShotObject: outlines, bounds, handles, handle drags and hit testing.
#include <cmath>

#include <QFontMetricsF>
#include <QPolygonF>

#include "TavrinCore/Screenshot/ArcGeometry.h"
#include "TavrinCore/Screenshot/ArrowGeometry.h"
#include "TavrinCore/Screenshot/CounterGeometry.h"
#include "TavrinCore/Screenshot/HandDrawnArrow.h"
#include "TavrinCore/Screenshot/HandDrawnLine.h"
#include "TavrinCore/Screenshot/HighlighterGeometry.h"
#include "TavrinCore/Screenshot/ShapeGeometry.h"
#include "TavrinCore/Screenshot/ShotObject.h"
#include "TavrinCore/Screenshot/ShotQtGeometry.h"
#include "TavrinCore/Screenshot/SnapRules.h"
#include "TavrinCore/Screenshot/TextLayout.h"
#include "TavrinCore/Screenshot/TextMeasure.h"

namespace tavrin {

namespace {

constexpr double defaultThickness = 7;
constexpr double defaultFontSize = 30;
constexpr double defaultWidth = 300;

bool isStroked(ShotObjectKind kind) {
    switch (kind) {
    case ShotObjectKind::rectangle:
    case ShotObjectKind::ellipse:
    case ShotObjectKind::line:
    case ShotObjectKind::arrow:
    case ShotObjectKind::draw:
    case ShotObjectKind::drawHighlight: return true;
    default: return false;
    }
}

std::int64_t cornerIndex(std::int64_t index) { return ((index % 8) + 8) % 8; }

Point cornerPoint(const Rect& r, std::int64_t index) {
    switch (cornerIndex(index)) {
    case 0: return {r.minX(), r.maxY()};
    case 1: return {r.midX(), r.maxY()};
    case 2: return {r.maxX(), r.maxY()};
    case 3: return {r.maxX(), r.midY()};
    case 4: return {r.maxX(), r.minY()};
    case 5: return {r.midX(), r.minY()};
    case 6: return {r.minX(), r.minY()};
    default: return {r.minX(), r.midY()};
    }
}

Rect spanOf(Point a, Point b) { return Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(a.x - b.x), std::abs(a.y - b.y)); }

Rect grown(const Rect& rect, double by) { return rect.insetBy(-by, -by); }

// The box of every point a stored path names, control points included, moved by the offset.
Rect controlBox(const ShotPath& path, Point offset) {
    Rect box = Rect::null();
    for (const auto& element : path.elements) {
        for (std::size_t i = 0; i < element.pointCount(); ++i) {
            const Point p{element.points[i].x + offset.x, element.points[i].y + offset.y};
            box = box.unionWith(Rect(p.x, p.y, 0, 0));
        }
    }
    return box;
}

// An arrow's straight span, or the whole circle of its bend when it follows an arc.
Rect arrowSpan(Point a, Point b, const std::optional<Point>& control) {
    Rect span = spanOf(a, b);
    if (control && ArrowGeometry::distanceToSegment(*control, a, b) > ArrowGeometry::straightThreshold) {
        if (const auto arc = ArcGeometry::through(a, *control, b)) {
            span = span.unionWith(Rect(arc->center.x - arc->radius, arc->center.y - arc->radius, 2 * arc->radius,
                                       2 * arc->radius));
        }
    }
    return span;
}

// A box that surely holds the object's whole shape, found without building it, so that a hit test can turn
// away distant points cheaply. Absent when no such box is cheap to find.
std::optional<Rect> reachOf(const ShotObject& o) {
    const double t = o.thickness.value_or(defaultThickness);
    constexpr double slack = 1;
    switch (o.kind) {
    case ShotObjectKind::rectangle:
    case ShotObjectKind::ellipse:
        if (!o.startPoint || !o.endPoint) {
            return std::nullopt;
        }
        return grown(o.rect(), std::max(0.01, t) / 2 + slack);
    case ShotObjectKind::line: {
        if (!o.startPoint || !o.endPoint) {
            return std::nullopt;
        }
        const double length = std::hypot(o.endPoint->x - o.startPoint->x, o.endPoint->y - o.startPoint->y);
        // A hand-drawn line bows by at most a few hundredths of its length and tapers to 1.2 times its width.
        const double reach = o.lineStyle == LineStyle::handDrawn ? 0.6 * std::max(0.5, t) + 0.06 * length
                                                                : std::max(0.01, t) / 2;
        return grown(spanOf(*o.startPoint, *o.endPoint), reach + slack);
    }
    case ShotObjectKind::arrow: {
        if (!o.startPoint || !o.endPoint) {
            return std::nullopt;
        }
        const Point a = *o.startPoint;
        const Point b = *o.endPoint;
        const double length = std::hypot(b.x - a.x, b.y - a.y);
        switch (o.arrowStyle.value_or(ArrowStyle::standard)) {
        case ArrowStyle::standard:
        case ArrowStyle::fancy: {
            const ArrowStyle style = o.arrowStyle.value_or(ArrowStyle::standard);
            const double f = 0.9 * ArrowGeometry::scale(style, length, t);
            const double head = (style == ArrowStyle::fancy ? 22 : 15.5) * f;
            return grown(spanOf(a, b), std::max(6.5 * f / 1.5, head / 2) + f + slack);
        }
        case ArrowStyle::curved:
        case ArrowStyle::double_:
            return grown(arrowSpan(a, b, o.controlPoint), 1.4 * t + 5 + 0.35 * t + 0.5 + slack);
        case ArrowStyle::handDrawn: {
            const double w = HandDrawnArrow::width(t, length);
            const double head = HandDrawnArrow::headLength(w, length);
            return grown(arrowSpan(a, b, o.controlPoint), std::max(1.2 * head, 0.06 * length) + 0.6 * w + slack);
        }
        }
        return std::nullopt;
    }
    case ShotObjectKind::draw:
        if (!o.bezierPath) {
            return std::nullopt;
        }
        return grown(controlBox(*o.bezierPath, o.position.value_or(Point{0, 0})), t / 2 + slack);
    case ShotObjectKind::drawHighlight:
        if (!o.bezierPath) {
            return std::nullopt;
        }
        return grown(controlBox(*o.bezierPath, o.position.value_or(Point{0, 0})), t + slack);
    case ShotObjectKind::text: {
        // The frame spans the box's width and hangs below its position by an unknown number of lines.
        const Point at = o.position.value_or(Point{0, 0});
        constexpr double depth = 1e12;
        return Rect(at.x, at.y - depth, std::max(1.0, o.width.value_or(defaultWidth)), depth);
    }
    case ShotObjectKind::counter: {
        if (!o.position) {
            return std::nullopt;
        }
        const double d = CounterGeometry::diameter(t);
        const auto label = CounterGeometry::label(o.number.value_or(1), o.style.value_or(CounterStyle::decimal));
        const double width = label.size() == 1 ? d : 1e12;
        return Rect(o.position->x - width / 2, o.position->y - d / 2, width, d);
    }
    default: return std::nullopt;
    }
}

}  // namespace

std::optional<QPainterPath> ShotObject::outline() const {
    const double t = thickness.value_or(defaultThickness);
    switch (kind) {
    case ShotObjectKind::rectangle:
        return startPoint && endPoint ? std::optional(ShapeGeometry::rectangle(rect(), t)) : std::nullopt;
    case ShotObjectKind::ellipse:
        return startPoint && endPoint ? std::optional(ShapeGeometry::ellipse(rect(), t)) : std::nullopt;
    case ShotObjectKind::line: {
        if (!startPoint || !endPoint) {
            return std::nullopt;
        }
        const double length = std::hypot(endPoint->x - startPoint->x, endPoint->y - startPoint->y);
        if (lineStyle.value_or(LineStyle::standard) == LineStyle::handDrawn && length > 0.5) {
            return HandDrawnLine::path(*startPoint, *endPoint, t, seed());
        }
        return ShapeGeometry::line(*startPoint, *endPoint, t);
    }
    case ShotObjectKind::arrow:
        if (!startPoint || !endPoint) {
            return std::nullopt;
        }
        return ArrowGeometry::path(*startPoint, *endPoint, controlPoint, t, arrowStyle.value_or(ArrowStyle::standard),
                                   inverseDirection.value_or(false), seed());
    case ShotObjectKind::draw: {
        if (!bezierPath) {
            return std::nullopt;
        }
        const Point offset = position.value_or(Point{0, 0});
        return ShapeGeometry::stroked(bezierPath->painterPath().translated(offset.x, offset.y), t);
    }
    case ShotObjectKind::drawHighlight:
        if (!bezierPath) {
            return std::nullopt;
        }
        return HighlighterGeometry::outline(*bezierPath, position.value_or(Point{0, 0}), t);
    default: return std::nullopt;
    }
}

Rect ShotObject::bounds() const {
    switch (kind) {
    case ShotObjectKind::text: {
        const Point at = position.value_or(Point{0, 0});
        const TextFrame frame = TextLayout::layout(text.value_or(""), textStyle.value_or(TextStyle::standard),
                                                   fontSize.value_or(defaultFontSize), width.value_or(defaultWidth));
        return frame.bounds.offsetBy(at.x, at.y);
    }
    case ShotObjectKind::counter:
        if (!position) {
            return Rect::null();
        }
        return CounterGeometry::badgeRect(*position,
                                          CounterGeometry::label(number.value_or(1), style.value_or(CounterStyle::decimal)),
                                          thickness.value_or(defaultThickness));
    default: break;
    }
    if (!isStroked(kind)) {
        return rect();
    }
    const auto path = outline();
    if (!path) {
        return Rect::null();
    }
    const Rect box = ShotQtGeometry::bounds(*path);
    if (box.isEmpty() && !rect().isNull()) {
        return rect();
    }
    return box;
}

Rect ShotObject::textBox() const {
    if (kind != ShotObjectKind::text || !position) {
        return bounds();
    }
    const TextStyle look = textStyle.value_or(TextStyle::standard);
    const double size = fontSize.value_or(defaultFontSize);
    const QFontMetricsF metrics(TextLayout::font(look, size), TextMeasure::device());
    const double h = metrics.ascent() + metrics.descent() + (isBox(look) ? size * 0.5 : 0);
    const Rect box(position->x, position->y - h, std::max(1.0, width.value_or(defaultWidth)), h);
    const Rect frame = bounds();
    return frame.isNull() ? box : box.unionWith(frame);
}

std::vector<ShotHandle> ShotObject::handles() const {
    switch (kind) {
    case ShotObjectKind::line: return {ShotHandle::start(), ShotHandle::end()};
    case ShotObjectKind::arrow:
        if (bends(arrowStyle.value_or(ArrowStyle::standard))) {
            return {ShotHandle::start(), ShotHandle::end(), ShotHandle::control()};
        }
        return {ShotHandle::start(), ShotHandle::end()};
    case ShotObjectKind::text: return {ShotHandle::textLeft(), ShotHandle::textRight(), ShotHandle::textScale()};
    case ShotObjectKind::loupe:
        return {ShotHandle::corner(1), ShotHandle::corner(3), ShotHandle::corner(5), ShotHandle::corner(7)};
    case ShotObjectKind::counter:
    case ShotObjectKind::draw:
    case ShotObjectKind::drawHighlight: return {};
    default: {
        std::vector<ShotHandle> corners;
        for (int i = 0; i < 8; ++i) {
            corners.push_back(ShotHandle::corner(i));
        }
        return corners;
    }
    }
}

std::optional<Point> ShotObject::pointOf(ShotHandle handle) const {
    switch (handle.kind) {
    case ShotHandle::Kind::start: return startPoint;
    case ShotHandle::Kind::end: return endPoint;
    case ShotHandle::Kind::control:
        if (!startPoint || !endPoint) {
            return std::nullopt;
        }
        return controlPoint.value_or(midpoint(*startPoint, *endPoint));
    case ShotHandle::Kind::corner: {
        const Rect r = rect();
        return r.isNull() ? std::nullopt : std::optional(cornerPoint(r, handle.index));
    }
    case ShotHandle::Kind::textLeft:
    case ShotHandle::Kind::textRight:
    case ShotHandle::Kind::textScale: {
        const Rect box = textBox();
        if (box.isNull()) {
            return std::nullopt;
        }
        if (handle.kind == ShotHandle::Kind::textLeft) {
            return Point{box.minX(), box.midY()};
        }
        return handle.kind == ShotHandle::Kind::textRight ? Point{box.maxX(), box.midY()} : Point{box.maxX(), box.minY()};
    }
    }
    return std::nullopt;
}

ShotObject ShotObject::moving(ShotHandle handle, Point to, bool shift) const {
    ShotObject result = *this;
    Point p = to;
    switch (handle.kind) {
    case ShotHandle::Kind::start:
    case ShotHandle::Kind::end: {
        const bool start = handle.kind == ShotHandle::Kind::start;
        const std::optional<Point> opposite = start ? endPoint : startPoint;
        const Point anchor = opposite.value_or(p);
        if (shift && !(p == anchor)) {
            p = SnapRules::snapAngle(anchor, p);
        }
        (start ? result.startPoint : result.endPoint) = p;
        if (controlPoint && startPoint && endPoint && result.startPoint && result.endPoint) {
            result.controlPoint = ArrowGeometry::carryControlPoint(*controlPoint, *startPoint, *endPoint,
                                                                   *result.startPoint, *result.endPoint);
        }
        return result;
    }
    case ShotHandle::Kind::control:
        if (!startPoint || !endPoint) {
            return result;
        }
        if (shift || ArrowGeometry::distanceToSegment(p, *startPoint, *endPoint) <= ArrowGeometry::straightThreshold) {
            result.controlPoint = midpoint(*startPoint, *endPoint);
        } else {
            result.controlPoint = p;
        }
        return result;
    case ShotHandle::Kind::textLeft: {
        if (!position) {
            return result;
        }
        const double right = position->x + width.value_or(defaultWidth);
        const double x = std::min(right - minTextWidth, p.x);
        result.position = Point{x, position->y};
        result.width = right - x;
        return result;
    }
    case ShotHandle::Kind::textRight: {
        const double wanted = position ? p.x - position->x : p.x;
        result.width = std::isnan(wanted) ? minTextWidth : std::max(wanted, minTextWidth);
        return result;
    }
    case ShotHandle::Kind::textScale: {
        const Rect box = textBox();
        if (!position || box.isNull()) {
            return result;
        }
        const Point v{box.maxX() - position->x, box.minY() - position->y};
        const double squared = v.x * v.x + v.y * v.y;
        if (!(squared > 0)) {
            return result;
        }
        const double k = ((p.x - position->x) * v.x + (p.y - position->y) * v.y) / squared;
        const double oldSize = fontSize.value_or(defaultFontSize);
        const double newSize = std::clamp(k * oldSize, minTextSize, maxTextSize);
        result.fontSize = newSize;
        result.width = std::max(minTextWidth, newSize * width.value_or(defaultWidth) / oldSize);
        return result;
    }
    case ShotHandle::Kind::corner: break;
    }

    const Rect r = rect();
    if (r.isNull()) {
        return result;
    }
    if (kind == ShotObjectKind::loupe) {
        const Point c = r.center();
        const double radius = std::max(4.0, std::hypot(p.x - c.x, p.y - c.y));
        result.startPoint = Point{c.x - radius, c.y - radius};
        result.endPoint = Point{c.x + radius, c.y + radius};
        return result;
    }
    const std::int64_t index = cornerIndex(handle.index);
    if (index % 2 == 0) {
        const Point anchor = cornerPoint(r, index + 4);
        Point dragged = p;
        if (shift) {
            dragged = ratio ? SnapRules::keepRatio(anchor, p, *ratio) : SnapRules::squareCorner(anchor, p);
        }
        result.startPoint = anchor;
        result.endPoint = dragged;
        return result;
    }
    double minX = r.minX();
    double maxX = r.maxX();
    double minY = r.minY();
    double maxY = r.maxY();
    switch (index) {
    case 1: maxY = p.y; break;
    case 3: maxX = p.x; break;
    case 5: minY = p.y; break;
    default: minX = p.x; break;
    }
    result.startPoint = Point{std::min(minX, maxX), std::min(minY, maxY)};
    result.endPoint = Point{std::max(minX, maxX), std::max(minY, maxY)};
    return result;
}

ShotObject ShotObject::moved(Size delta) const {
    ShotObject result = *this;
    for (auto* point : {&result.startPoint, &result.endPoint, &result.controlPoint, &result.position}) {
        if (*point) {
            **point = Point{(*point)->x + delta.width, (*point)->y + delta.height};
        }
    }
    return result;
}

bool ShotObject::hitTest(Point point, double tolerance) const {
    if (const auto reach = reachOf(*this)) {
        if (!(point.x >= reach->minX() - tolerance && point.x <= reach->maxX() + tolerance &&
              point.y >= reach->minY() - tolerance && point.y <= reach->maxY() + tolerance)) {
            return false;
        }
    }
    if (isStroked(kind)) {
        auto path = outline();
        if (!path || path->isEmpty()) {
            return false;
        }
        // The stroke of the tolerance reaches at most the tolerance beyond the outline's box.
        const QRectF reach = path->boundingRect().adjusted(-tolerance, -tolerance, tolerance, tolerance);
        const QPointF p(point.x, point.y);
        if (!reach.contains(p)) {
            return false;
        }
        // Inside the outline under the winding rule (for a hollow rectangle or ellipse, the band of its stroke, not
        // the empty inside), or within the tolerance of its edge.
        path->setFillRule(Qt::WindingFill);
        return path->contains(p) || ShapeGeometry::stroked(*path, 2 * tolerance).contains(p);
    }
    if (kind == ShotObjectKind::loupe) {
        const Rect r = rect();
        if (r.isNull()) {
            return false;
        }
        return std::hypot(point.x - r.midX(), point.y - r.midY()) <= tolerance + r.width() / 2;
    }
    const Rect box = bounds();
    if (box.isNull()) {
        return false;
    }
    return box.insetBy(-tolerance, -tolerance).contains(point);
}

}  // namespace tavrin
