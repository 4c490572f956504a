#include "TavrinCore/Prompter/PrompterGeometry.h"

#include <algorithm>
#include <cmath>

namespace tavrin {

std::optional<Rect> PrompterGeometry::notchRect(const Rect& screenFrame, double safeAreaTop,
                                                const std::optional<Rect>& auxLeft,
                                                const std::optional<Rect>& auxRight) {
    if (safeAreaTop <= 0 || !auxLeft || !auxRight || auxRight->minX() <= auxLeft->maxX()) {
        return std::nullopt;
    }
    return Rect(auxLeft->maxX(), screenFrame.maxY() - safeAreaTop, auxRight->minX() - auxLeft->maxX(), safeAreaTop);
}

double PrompterGeometry::dockedTopInset(const std::optional<Rect>& notch) { return notch ? notch->height() : 0; }

double PrompterGeometry::entryPillHeight(const std::optional<Rect>& notch, const Rect& screenFrame,
                                         const Rect& visibleFrame) {
    return notch ? notch->height() : std::max(24.0, screenFrame.maxY() - visibleFrame.maxY());
}

Rect PrompterGeometry::dockedFrame(const Rect& screenFrame, const Rect&, const std::optional<Rect>& notch, Size size) {
    const Rect anchor = notch ? *notch : screenFrame;
    const double width = std::min(screenFrame.width(), size.width + 2 * shoulderRadius);
    const double height = std::min(screenFrame.height(), size.height);
    const double x = std::min(screenFrame.maxX() - width, std::max(screenFrame.minX(), anchor.midX() - width / 2));
    return Rect(x, screenFrame.maxY() - height, width, height);
}

bool PrompterGeometry::shouldDock(const Rect& card, const std::optional<Rect>& notch, const Rect& screenFrame) {
    const Point target = notch ? Point{notch->midX(), notch->minY()} : Point{screenFrame.midX(), screenFrame.maxY()};
    return std::hypot(card.midX() - target.x, card.maxY() - target.y) <= dockSnapDistance;
}

}  // namespace tavrin
