#include "TavrinCore/DesignSystem/SystemColors.h"

namespace tavrin::SystemColors {

namespace {

QColor ink(Appearance appearance, float alpha) {
    return appearance == Appearance::dark ? QColor::fromRgbF(1, 1, 1, alpha) : QColor::fromRgbF(0, 0, 0, alpha);
}

QColor over(const QColor& top, const QColor& bottom) {
    const float a = top.alphaF();
    return QColor::fromRgbF(top.redF() * a + bottom.redF() * (1 - a), top.greenF() * a + bottom.greenF() * (1 - a),
                            top.blueF() * a + bottom.blueF() * (1 - a), 1);
}

}  // namespace

QColor label(Appearance appearance, ColorLevel level) {
    const bool dark = appearance == Appearance::dark;
    switch (level) {
    case ColorLevel::primary: return ink(appearance, 0.85f);
    case ColorLevel::secondary: return ink(appearance, dark ? 0.55f : 0.5f);
    case ColorLevel::tertiary: return ink(appearance, dark ? 0.25f : 0.26f);
    case ColorLevel::quaternary: return ink(appearance, 0.1f);
    }
    return ink(appearance, 0.85f);
}

QColor fill(Appearance appearance, ColorLevel level) {
    switch (level) {
    case ColorLevel::primary: return ink(appearance, 0.1f);
    case ColorLevel::secondary: return ink(appearance, 0.08f);
    case ColorLevel::tertiary: return ink(appearance, 0.05f);
    case ColorLevel::quaternary: return ink(appearance, 0.03f);
    }
    return ink(appearance, 0.1f);
}

QColor windowBackground(Appearance appearance) {
    return appearance == Appearance::dark ? QColor(40, 40, 42) : QColor(236, 236, 236);
}

QColor textBackground(Appearance appearance) {
    return appearance == Appearance::dark ? QColor(30, 30, 30) : QColor(255, 255, 255);
}

QColor separator(Appearance appearance) { return ink(appearance, 0.1f); }

QColor material(Appearance appearance, Material material, bool opaque) {
    const bool dark = appearance == Appearance::dark;
    float alpha = 0.78f;
    if (material == Material::ultraThin) {
        alpha = 0.45f;
    } else if (material == Material::sidebar) {
        alpha = 0.82f;
    }
    const QColor tint = dark ? QColor::fromRgbF(0.16f, 0.16f, 0.17f, alpha) : QColor::fromRgbF(0.96f, 0.96f, 0.97f, alpha);
    return opaque ? over(tint, windowBackground(appearance)) : tint;
}

}  // namespace tavrin::SystemColors
