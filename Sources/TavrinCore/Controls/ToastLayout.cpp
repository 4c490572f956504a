#include "TavrinCore/Controls/ToastLayout.h"

#include <cmath>

namespace tavrin::ToastLayout {

Rect cardRect(Size card, const Rect& visible) {
    return {std::round(visible.midX() - card.width / 2), visible.maxY() - card.height - topGap, card.width,
            card.height};
}

Rect targetFrame(Size card, const Rect& visible) {
    return cardRect(card, visible).insetBy(-panelMargin, -panelMargin);
}

Rect startFrame(const Rect& target, bool reduceMotion) {
    return reduceMotion ? target : target.offsetBy(0, target.height() / 2 + 8);
}

}  // namespace tavrin::ToastLayout
