#include "TavrinCore/Picker/AreaPickerGeometry.h"

#include <algorithm>
#include <cmath>

#include "TavrinCore/Screenshot/SnapRules.h"

namespace tavrin::AreaPickerGeometry {

std::array<Point, 8> handlePoints(const Rect& a) {
    return {Point{a.minX(), a.minY()}, Point{a.midX(), a.minY()}, Point{a.maxX(), a.minY()}, Point{a.maxX(), a.midY()},
            Point{a.maxX(), a.maxY()}, Point{a.midX(), a.maxY()}, Point{a.minX(), a.maxY()}, Point{a.minX(), a.midY()}};
}

std::optional<int> handleAt(Point point, const std::optional<Rect>& localArea, bool adjustable) {
    if (!adjustable || !localArea) {
        return std::nullopt;
    }
    const std::array<Point, 8> points = handlePoints(*localArea);
    for (int i = 0; i < 8; ++i) {
        if (std::hypot(points[i].x - point.x, points[i].y - point.y) < handleReach) {
            return i;
        }
    }
    return std::nullopt;
}

namespace {

// The overlap with the bounds; a rectangle that only touches them keeps a zero side on the shared edge, and one
// wholly outside collapses onto the nearest edge.
Rect clipped(const Rect& rect, Size bounds) {
    const double x0 = std::clamp(rect.minX(), 0.0, bounds.width);
    const double y0 = std::clamp(rect.minY(), 0.0, bounds.height);
    const double x1 = std::clamp(rect.maxX(), 0.0, bounds.width);
    const double y1 = std::clamp(rect.maxY(), 0.0, bounds.height);
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

}  // namespace

Cursor cursorAt(Point point, const std::optional<Rect>& localArea, bool adjustable, bool pickerHasArea) {
    if (const std::optional<int> handle = handleAt(point, localArea, adjustable)) {
        switch (*handle) {
            case 1:
            case 5:
                return Cursor::resizeUpDown;
            case 3:
            case 7:
                return Cursor::resizeLeftRight;
            default:
                return Cursor::crosshair;
        }
    }
    if (!adjustable) {
        return Cursor::crosshair;
    }
    if (localArea && localArea->contains(point)) {
        return Cursor::openHand;
    }
    return pickerHasArea ? Cursor::arrow : Cursor::crosshair;
}

Drag classify(Point start, const std::optional<Rect>& localArea, bool adjustable) {
    if (const std::optional<int> handle = handleAt(start, localArea, adjustable)) {
        return {Drag::Kind::resize, start, *localArea, *handle};
    }
    if (adjustable && localArea && localArea->contains(start)) {
        return {Drag::Kind::move, start, *localArea, 0};
    }
    return {Drag::Kind::create, start, {}, 0};
}

Rect dragged(const Drag& drag, Point gestureStart, Point current, Size bounds, bool soft) {
    const Rect screen(0, 0, bounds.width, bounds.height);
    const double tx = current.x - gestureStart.x;
    const double ty = current.y - gestureStart.y;
    switch (drag.kind) {
        case Drag::Kind::create: {
            const Point a = SnapRules::snapPoint(drag.start, screen, soft);
            const Point b = SnapRules::snapPoint(current, screen, soft);
            const Rect spanned(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
            return clipped(spanned, bounds);
        }
        case Drag::Kind::move: {
            const Rect& r = drag.rect;
            const double x = std::min(bounds.width - r.width(), std::max(r.x() + tx, 0.0));
            const double y = std::min(bounds.height - r.height(), std::max(r.y() + ty, 0.0));
            return Rect(x, y, r.width(), r.height());
        }
        case Drag::Kind::resize: {
            double minX = drag.rect.minX();
            double minY = drag.rect.minY();
            double maxX = drag.rect.maxX();
            double maxY = drag.rect.maxY();
            const int h = drag.handle;
            if (h == 0 || h == 6 || h == 7) {
                minX += tx;
            }
            if (h == 2 || h == 3 || h == 4) {
                maxX += tx;
            }
            if (h == 0 || h == 1 || h == 2) {
                minY += ty;
            }
            if (h == 4 || h == 5 || h == 6) {
                maxY += ty;
            }
            const Rect normalised(std::min(minX, maxX), std::min(minY, maxY), std::abs(maxX - minX),
                                  std::abs(maxY - minY));
            return clipped(normalised, bounds);
        }
    }
    return clipped(drag.rect, bounds);
}

Rect globalArea(const Rect& local, const Rect& screenFrame) {
    return local.integral().offsetBy(screenFrame.x(), screenFrame.y());
}

Point controlsCenter(const Rect& area, const Rect& bounds, Size content) {
    const double h = content.height;
    const double w = content.width;
    double top;
    if (bounds.maxY() - controlsMargin >= area.maxY() + controlsMargin + h) {
        top = area.maxY() + controlsMargin;
    } else if (area.minY() - controlsMargin - h >= bounds.minY() + controlsMargin) {
        top = area.minY() - controlsMargin - h;
    } else {
        top = area.maxY() - h - controlsMargin;
    }
    double x = std::max(area.midX(), w / 2 + 10);
    x = std::min(x, bounds.width() - w / 2 - 10);
    return {x, top + h / 2};
}

}  // namespace tavrin::AreaPickerGeometry
