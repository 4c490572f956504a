#include "TavrinCore/Screenshot/ShotPreferences.h"

#include <QSettings>
#include <QVariantMap>

namespace tavrin {

namespace {

// A stored value that is not a number reads as 0.
double toNumber(const QVariant& value) {
    bool ok = false;
    const double number = value.toDouble(&ok);
    return ok ? number : 0;
}

}  // namespace

bool ShotPreferences::boolean(const QString& key, bool fallback) const {
    const QVariant value = defaults_->value(key);
    if (!value.isValid()) {
        return fallback;
    }
    if (value.typeId() == QMetaType::Bool) {
        return value.toBool();
    }
    const QString text = value.toString().trimmed().toLower();
    if (text == QLatin1String("true") || text == QLatin1String("yes")) {
        return true;
    }
    return toNumber(value) != 0;
}

double ShotPreferences::number(const QString& key, double fallback) const {
    const QVariant value = defaults_->value(key);
    return value.isValid() ? toNumber(value) : fallback;
}

bool ShotPreferences::hidePrivateInfo() const { return boolean(QStringLiteral("annotateHidePrivateInfo"), true); }

PixelateStyle ShotPreferences::annotateLastPixelateStyle() const {
    const double raw = number(QStringLiteral("annotateLastPixelateStyle"), 0);
    if (raw != std::trunc(raw)) {
        return PixelateStyle::pixelate;
    }
    return fromRawValue<PixelateStyle>(static_cast<std::int64_t>(raw)).value_or(PixelateStyle::pixelate);
}

double ShotPreferences::annotatePixelateIntensity() const { return number(QStringLiteral("annotatePixelateIntensity"), 10); }

double ShotPreferences::annotateLastHighlightOpacity() const {
    return number(QStringLiteral("annotateLastHighlightOpacity"), 45);
}

bool ShotPreferences::deviceFrameEnabled() const { return boolean(QStringLiteral("tavrinDeviceFrameEnabled"), true); }

std::map<std::string, std::string> ShotPreferences::deviceFrameColors() const {
    const QVariant value = defaults_->value(QStringLiteral("tavrinDeviceFrameColors"));
    if (value.typeId() != QMetaType::QVariantMap) {
        return {};
    }
    std::map<std::string, std::string> colors;
    const QVariantMap stored = value.toMap();
    for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
        if (it.value().typeId() != QMetaType::QString) {
            return {};
        }
        colors.emplace(it.key().toStdString(), it.value().toString().toStdString());
    }
    return colors;
}

}  // namespace tavrin
