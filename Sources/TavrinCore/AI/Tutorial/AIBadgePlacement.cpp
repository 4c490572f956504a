#include "TavrinCore/AI/Tutorial/AIBadgePlacement.h"

#include <cmath>

namespace tavrin::AIBadgePlacement {

Rect frame(Size size, const Rect& screen, double topInset, const std::optional<Rect>& avoiding) {
    const double w = size.width;
    const double h = size.height;
    const double y = screen.maxY() - topInset - h;
    const Rect centred(std::round(screen.midX() - w / 2), y, w, h);
    if (!avoiding || !centred.intersects(*avoiding)) {
        return centred;
    }
    const Rect left(avoiding->minX() - gap - w, y, w, h);
    const Rect right(avoiding->maxX() + gap, y, w, h);
    const bool leftFits = screen.contains(left);
    const bool rightFits = screen.contains(right);
    if (leftFits && rightFits) {
        const double leftDistance = std::abs(left.midX() - screen.midX());
        const double rightDistance = std::abs(right.midX() - screen.midX());
        return rightDistance < leftDistance ? right : left;
    }
    if (leftFits || rightFits) {
        return leftFits ? left : right;
    }
    const Rect below(centred.x(), avoiding->minY() - gap - h, w, h);
    return screen.contains(below) ? below : centred;
}

}  // namespace tavrin::AIBadgePlacement
