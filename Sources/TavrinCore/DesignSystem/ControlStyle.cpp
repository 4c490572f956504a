#include "TavrinCore/DesignSystem/ControlStyle.h"

namespace tavrin::ControlStyle {

namespace {

QColor withAlpha(QColor color, double alpha) {
    color.setAlphaF(float(color.alphaF() * alpha));
    return color;
}

}  // namespace

ButtonMetrics chip(ChipSize size) {
    if (size == ChipSize::small) {
        return {8, 3, 6, false, 0.4, 0.97, true};
    }
    return {12, 6, 8, false, 0.4, 0.97, true};
}

ButtonMetrics glassAction(GlassActionSize size) {
    if (size == GlassActionSize::compact) {
        return {14, 6, 0, true, 0.5, 0.97, false};
    }
    return {18, 10, 12, false, 0.5, 0.97, false};
}

ColorLevel restingFill(ControlState state) {
    if (state.pressed) {
        return ColorLevel::primary;
    }
    if (state.hovered && state.enabled) {
        return ColorLevel::secondary;
    }
    return ColorLevel::tertiary;
}

double prominentOpacity(ControlState state) {
    if (state.pressed) {
        return 0.8;
    }
    if (state.hovered && state.enabled) {
        return 0.92;
    }
    return 1;
}

QColor chipFill(ControlState state, bool prominent, Appearance appearance) {
    if (prominent) {
        return withAlpha(Theme::accent(), prominentOpacity(state));
    }
    return SystemColors::fill(appearance, restingFill(state));
}

QColor chipText(bool prominent, Appearance appearance) {
    return prominent || appearance == Appearance::dark ? QColor(Qt::white) : QColor(Qt::black);
}

QColor invertedFill(Appearance appearance) {
    return appearance == Appearance::dark ? QColor(Qt::white) : QColor(Qt::black);
}

QColor invertedLabel(Appearance appearance) {
    return appearance == Appearance::dark ? QColor(Qt::black) : QColor(Qt::white);
}

QColor optionFill(ControlState state, bool selected, Appearance appearance) {
    if (selected) {
        return withAlpha(invertedFill(appearance), state.pressed ? 0.8 : 1);
    }
    return SystemColors::fill(appearance, restingFill(state));
}

QColor optionForeground(bool selected, Appearance appearance) {
    return selected ? invertedLabel(appearance) : invertedFill(appearance);
}

QColor segmentLabel(bool selected, bool hovered, Appearance appearance) {
    if (selected) {
        return invertedLabel(appearance);
    }
    return SystemColors::label(appearance, hovered ? ColorLevel::primary : ColorLevel::secondary);
}

QColor tileSelection(bool pressed, Appearance appearance) {
    const QColor base = appearance == Appearance::dark ? QColor(Qt::white) : QColor::fromRgbF(0.24f, 0.24f, 0.24f);
    return withAlpha(base, pressed ? 0.85 : 1);
}

QColor tileLabel(bool selected, Appearance appearance) { return optionForeground(selected, appearance); }

}  // namespace tavrin::ControlStyle
