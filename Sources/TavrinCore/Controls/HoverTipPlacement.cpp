#include "TavrinCore/Controls/HoverTipPlacement.h"

#include <algorithm>

namespace tavrin::HoverTipPlacement {

namespace {

Point place(Size tip, const Rect& a, TipEdge edge) {
    switch (edge) {
        case TipEdge::top:
            return {a.midX() - tip.width / 2, a.maxY() + gap};
        case TipEdge::bottom:
            return {a.midX() - tip.width / 2, a.minY() - gap - tip.height};
        case TipEdge::leading:
            return {a.minX() - gap - tip.width, a.midY() - tip.height / 2};
        case TipEdge::trailing:
            break;
    }
    return {a.maxX() + gap, a.midY() - tip.height / 2};
}

}  // namespace

TipEdge opposite(TipEdge edge) {
    switch (edge) {
        case TipEdge::top:
            return TipEdge::bottom;
        case TipEdge::bottom:
            return TipEdge::top;
        case TipEdge::leading:
            return TipEdge::trailing;
        case TipEdge::trailing:
            break;
    }
    return TipEdge::leading;
}

Point origin(Size tip, const Rect& anchor, TipEdge edge, const Rect& visible) {
    Point p = place(tip, anchor, edge);
    if (!visible.contains(Rect(p, tip))) {
        const Point flipped = place(tip, anchor, opposite(edge));
        if (visible.contains(Rect(flipped, tip))) {
            p = flipped;
        }
    }
    p.x = std::min(std::max(p.x, visible.minX()), visible.maxX() - tip.width);
    p.y = std::min(std::max(p.y, visible.minY()), visible.maxY() - tip.height);
    return p;
}

bool showsAtOnce(bool tipVisible, double sinceHidden) {
    return tipVisible || sinceHidden < graceSeconds;
}

}  // namespace tavrin::HoverTipPlacement
