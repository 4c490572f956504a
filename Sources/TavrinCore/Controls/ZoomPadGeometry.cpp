#include "TavrinCore/Controls/ZoomPadGeometry.h"

#include <algorithm>

namespace tavrin::ZoomPadGeometry {

Rect shownRegion(const std::optional<Rect>& window) {
    const Rect unit(0, 0, 1, 1);
    return window ? unit.unionWith(*window) : unit;
}

double aspectRatio(const Rect& shown, Size contentSize) {
    const double w = shown.width() * contentSize.width;
    const double h = shown.height() * contentSize.height;
    return h > 0 ? w / h : 1;
}

Rect fit(const Rect& shown, Size contentSize, Size pad) {
    const double w = shown.width() * contentSize.width;
    const double h = shown.height() * contentSize.height;
    if (!(w > 0 && h > 0 && pad.width > 0 && pad.height > 0)) {
        return Rect::zero();
    }
    const double scale = std::min(pad.height / h, pad.width / w);
    return {(pad.width - w * scale) / 2, (pad.height - h * scale) / 2, w * scale, h * scale};
}

Rect padRect(const Rect& r, const Rect& b, const Rect& f) {
    if (!(b.width() > 0 && b.height() > 0)) {
        return Rect::zero();
    }
    const double sx = f.width() / b.width();
    const double sy = f.height() / b.height();
    return {f.minX() + (r.minX() - b.minX()) * sx, f.minY() + (r.minY() - b.minY()) * sy, r.width() * sx,
            r.height() * sy};
}

Point handleCenter(Point target, const Rect& p) {
    return {p.minX() + p.width() * target.x, p.minY() + p.height() * target.y};
}

bool dimsAround(const std::optional<Rect>& window) {
    return window && (window->width() < 1 || window->height() < 1);
}

std::optional<Proposal> dragProposal(Point start, double tx, double ty, const Rect& p) {
    if (!(p.width() > 0 && p.height() > 0)) {
        return std::nullopt;
    }
    return Proposal{{start.x + tx / p.width(), start.y + ty / p.height()},
                    {snapPoints / p.width(), snapPoints / p.height()}};
}

std::optional<Point> actionTarget(std::string_view action, Point t) {
    if (action == "Move left") {
        return Point{t.x - 0.05, t.y};
    }
    if (action == "Move right") {
        return Point{t.x + 0.05, t.y};
    }
    if (action == "Move up") {
        return Point{t.x, t.y - 0.05};
    }
    if (action == "Move down") {
        return Point{t.x, t.y + 0.05};
    }
    if (action == "Center") {
        return Point{0.5, 0.5};
    }
    return std::nullopt;
}

}  // namespace tavrin::ZoomPadGeometry
