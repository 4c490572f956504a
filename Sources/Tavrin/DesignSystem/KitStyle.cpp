#include "Tavrin/DesignSystem/KitStyle.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QPalette>
#include <QStandardPaths>
#include <QStyleFactory>

#include "TavrinCore/Assets/BrandFont.h"
#include "TavrinCore/DesignSystem/MotionPreference.h"
#include "TavrinCore/DesignSystem/SystemColors.h"

namespace tavrin::KitStyle {

namespace {

std::optional<bool>& reduceOverride() {
    static std::optional<bool> value;
    return value;
}

bool desktopReducesMotion() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    for (const char* name : {"/gtk-4.0/settings.ini", "/gtk-3.0/settings.ini"}) {
        QFile file(folder + QLatin1String(name));
        if (file.open(QIODevice::ReadOnly)) {
            if (const auto reduce = MotionPreference::reduceMotionFromGtkSettings(file.readAll().toStdString())) {
                return *reduce;
            }
        }
    }
    return false;
}

QPalette palette(Appearance appearance) {
    const bool dark = appearance == Appearance::dark;
    const QColor window = SystemColors::windowBackground(appearance);
    const QColor text = dark ? QColor(255, 255, 255, 217) : QColor(0, 0, 0, 217);
    QPalette p;
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, SystemColors::textBackground(appearance));
    p.setColor(QPalette::AlternateBase, window.lighter(dark ? 115 : 97));
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, window);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, Qt::white);
    p.setColor(QPalette::Highlight, Theme::accent());
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Link, Theme::accent());
    p.setColor(QPalette::ToolTipBase, Theme::tipBackground(appearance));
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, SystemColors::label(appearance, ColorLevel::tertiary));
    p.setColor(QPalette::Disabled, QPalette::Text, SystemColors::label(appearance, ColorLevel::tertiary));
    p.setColor(QPalette::Disabled, QPalette::WindowText, SystemColors::label(appearance, ColorLevel::tertiary));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, SystemColors::label(appearance, ColorLevel::tertiary));
    return p;
}

}  // namespace

void install(QApplication& application, Appearance appearance) {
    application.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    application.setPalette(palette(appearance));
    application.setFont(font(TextStyle::body));
    BrandFont::display();
}

Appearance appearance() {
    return QApplication::palette().color(QPalette::Window).lightness() < 128 ? Appearance::dark : Appearance::light;
}

QFont font(TextStyle style) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    // Lengths in the kit are points, one logical pixel each.
    switch (style) {
        case TextStyle::body:
            font.setPixelSize(13);
            break;
        case TextStyle::headline:
            font.setPixelSize(13);
            font.setWeight(QFont::DemiBold);
            break;
        case TextStyle::callout:
            font.setPixelSize(12);
            break;
        case TextStyle::subheadline:
            font.setPixelSize(11);
            break;
        case TextStyle::caption:
            font.setPixelSize(10);
            break;
        case TextStyle::title3:
            font.setPixelSize(15);
            break;
    }
    return font;
}

bool reduceMotion() {
    if (reduceOverride()) {
        return *reduceOverride();
    }
    static const bool desktop = desktopReducesMotion();
    return desktop;
}

void setReduceMotionOverride(std::optional<bool> reduce) {
    reduceOverride() = reduce;
}

}  // namespace tavrin::KitStyle
