#include "Tavrin/DesignSystem/ToolFan/ToolFanState.h"

namespace tavrin {

ToolFanState::ToolFanState() {
    animator_.set(visible, 1);
    connect(&animator_, &Animator::changed, this, &ToolFanState::changed);
}

void ToolFanState::move(int channel, bool on, const KitAnimation& animation) {
    if (animation.kind == KitAnimation::Kind::none) {
        animator_.set(channel, on ? 1 : 0);
    } else {
        animator_.animate(channel, on ? 1 : 0, animation);
    }
}

void ToolFanState::setItems(std::vector<ToolFanItem> items) {
    items_ = std::move(items);
    Q_EMIT changed();
}

void ToolFanState::setArc(const ToolWheelGeometry::Arc& arc) {
    if (!(arc == arc_)) {
        arc_ = arc;
        Q_EMIT changed();
    }
}

void ToolFanState::setHighlighted(std::optional<int> index, const KitAnimation& animation) {
    if (index == highlighted_) {
        return;
    }
    if (highlighted_) {
        move(highlightBase + *highlighted_, false, animation);
    }
    highlighted_ = index;
    if (highlighted_) {
        move(highlightBase + *highlighted_, true, animation);
    }
    Q_EMIT changed();
}

void ToolFanState::setExpanded(bool value, const KitAnimation& animation) {
    if (value != expanded_) {
        expanded_ = value;
        move(expanded, value, animation);
    }
}

void ToolFanState::setLabelsVisible(bool value, const KitAnimation& animation) {
    if (value != labels_) {
        labels_ = value;
        move(labels, value, animation);
    }
}

void ToolFanState::setBordersVisible(bool value, const KitAnimation& animation) {
    if (value != borders_) {
        borders_ = value;
        move(borders, value, animation);
    }
}

void ToolFanState::setVisible(bool value, const KitAnimation& animation) {
    if (value != visible_) {
        visible_ = value;
        move(visible, value, animation);
    }
}

void ToolFanState::setClosing(bool value) {
    if (value != closing_) {
        closing_ = value;
        Q_EMIT changed();
    }
}

void ToolFanState::setOrigin(Size origin) {
    if (!(origin == origin_)) {
        origin_ = origin;
        Q_EMIT changed();
    }
}

void ToolFanState::hover(std::optional<Point> p) {
    std::optional<int> index;
    if (p) {
        index = ToolWheelGeometry::petalIndex(*p, ToolFanRules::center, int(items_.size()), arc_);
    }
    // Desktops give no haptic feedback for the pointer; the highlight alone marks the petal.
    setHighlighted(index, KitAnimation::easeOut(0.12));
}

ToolFanRules::Sizes ToolFanState::currentSizes() const {
    const ToolFanRules::Sizes from =
        ToolFanRules::sizes(closing_ ? ToolFanRules::Phase::closing : ToolFanRules::Phase::collapsed);
    const ToolFanRules::Sizes to = ToolFanRules::sizes(ToolFanRules::Phase::expanded);
    const double t = animator_.value(expanded);
    const auto lerp = [t](double a, double b) { return a + (b - a) * t; };
    return {lerp(from.petalGap, to.petalGap),     lerp(from.petalInner, to.petalInner),
            lerp(from.petalOuter, to.petalOuter), lerp(from.ringInner, to.ringInner),
            lerp(from.ringOuter, to.ringOuter),   lerp(from.offsetScale, to.offsetScale)};
}

Size ToolFanState::currentOffset() const {
    const double scale = currentSizes().offsetScale;
    return {origin_.width * scale, origin_.height * scale};
}

}  // namespace tavrin
