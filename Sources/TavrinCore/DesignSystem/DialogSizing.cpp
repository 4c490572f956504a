#include "TavrinCore/DesignSystem/DialogSizing.h"

#include <algorithm>
#include <cmath>

namespace tavrin {

double DialogSizing::initialHeight(double fittingHeight) {
    return std::isfinite(fittingHeight) ? std::max(100.0, fittingHeight) : 100.0;
}

DialogSizing::Change DialogSizing::report(double height, const Rect& frame, bool visible) {
    Change change;
    change.animated = settled && visible;
    if (height > 0 && std::isfinite(height) && std::abs(frame.height() - height) > 0.5) {
        change.frame = Rect(frame.x(), frame.y(), frame.width(), height);
    }
    settled = true;
    return change;
}

}  // namespace tavrin
