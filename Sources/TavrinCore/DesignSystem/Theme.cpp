#include "TavrinCore/DesignSystem/Theme.h"

#include <algorithm>

#include "TavrinCore/DesignSystem/SystemColors.h"

namespace tavrin::Theme {

namespace {

QColor rgb(int red, int green, int blue) { return QColor::fromRgb(red, green, blue); }

}  // namespace

QColor adjusted(const QColor& color, double saturation, double brightness) {
    if (!color.isValid()) {
        return color;
    }
    const QColor hsv = color.toRgb().toHsv();
    const double s = std::clamp(double(hsv.hsvSaturationF()) * saturation, 0.0, 1.0);
    const double v = std::clamp(double(hsv.valueF()) * brightness, 0.0, 1.0);
    return QColor::fromHsvF(hsv.hsvHueF(), float(s), float(v), hsv.alphaF()).toRgb();
}

QColor accent() { return rgb(255, 94, 31); }

QColor accentLight() {
    static const QColor light = [] {
        const QColor a = accent();
        const auto mix = [](float c) { return c + 0.18f * (1 - c); };
        return QColor::fromRgbF(mix(a.redF()), mix(a.greenF()), mix(a.blueF()), a.alphaF());
    }();
    return light;
}

QColor accentDeep() {
    static const QColor deep = adjusted(accent(), 1.185, 0.912);
    return deep;
}

QColor canvas() { return rgb(15, 16, 18); }

QColor annotateCanvas(Appearance appearance) {
    QColor color = SystemColors::textBackground(appearance);
    color.setAlphaF(color.alphaF() * 0.4f);
    return color;
}

QColor windowSurface(Appearance appearance) { return SystemColors::windowBackground(appearance); }

QColor tipBackground(Appearance appearance) {
    return appearance == Appearance::dark ? rgb(44, 44, 46) : QColor(Qt::white);
}

QColor raisedSelection(Appearance appearance) {
    return appearance == Appearance::dark ? rgb(118, 118, 124) : QColor(Qt::white);
}

QColor clip() { return rgb(110, 110, 115); }
QColor clipBottom() { return rgb(38, 38, 40); }
QColor clipRing() { return rgb(122, 122, 128); }
QColor clipShade() { return rgb(88, 88, 92); }
QColor zoom() { return accent(); }
QColor zoomBorder() { return accentLight(); }
QColor zoomShade() { return accentDeep(); }
QColor layout() { return rgb(79, 127, 102); }
QColor layoutBottom() { return rgb(29, 47, 38); }
QColor layoutRing() { return rgb(87, 140, 112); }
QColor layoutShade() { return rgb(63, 102, 82); }
QColor mask() { return rgb(118, 86, 196); }
QColor maskBottom() { return rgb(31, 20, 57); }
QColor maskRing() { return rgb(130, 95, 216); }
QColor maskShade() { return rgb(94, 69, 157); }

}  // namespace tavrin::Theme
