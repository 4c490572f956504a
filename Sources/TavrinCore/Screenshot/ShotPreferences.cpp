#include "TavrinCore/Screenshot/ShotPreferences.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <system_error>

#include <QSettings>
#include <QStandardPaths>
#include <QUuid>
#include <QVariantList>
#include <QVariantMap>

#include "TavrinCore/Foundation/HexColor.h"
#include "TavrinCore/Foundation/JSONTree.h"
#include "TavrinCore/Model/ProjectConfig.h"
#include "TavrinCore/Platform/UserFolders.h"
#include "TavrinCore/Screenshot/FileNameTemplate.h"
#include "TavrinCore/Screenshot/ShotBackgroundDefaults.h"

namespace tavrin {

namespace {

// A stored value that is not a number reads as 0.
double toNumber(const QVariant& value) {
    bool ok = false;
    const double number = value.toDouble(&ok);
    return ok ? number : 0;
}

// An integer stored as such, or text that parses whole as one; anything else reads as 0.
std::int64_t toInteger(const QVariant& value) {
    if (value.typeId() == QMetaType::Bool) {
        return value.toBool() ? 1 : 0;
    }
    bool ok = false;
    const qlonglong whole = value.toString().trimmed().toLongLong(&ok);
    if (ok) {
        return whole;
    }
    const double number = toNumber(value);
    return std::isfinite(number) && std::abs(number) < 9.0e18 ? static_cast<std::int64_t>(number) : 0;
}

QString qText(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString hotKeyName(std::string_view action) {
    return QStringLiteral("KORV") + qText(action);
}

const QString noHotKey = QStringLiteral("none");

// The elements of a stored list. The INI format gives a list of one element back as that element's text and an
// empty list as an empty text.
std::optional<QVariantList> storedList(const QVariant& value) {
    if (value.typeId() == QMetaType::QVariantList || value.typeId() == QMetaType::QStringList) {
        return value.toList();
    }
    if (value.typeId() == QMetaType::QString) {
        return value.toString().isEmpty() ? QVariantList{} : QVariantList{value};
    }
    return std::nullopt;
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

std::int64_t ShotPreferences::integer(const QString& key, std::int64_t fallback, std::int64_t lowest,
                                      std::int64_t highest) const {
    const QVariant value = defaults_->value(key);
    if (!value.isValid()) {
        return fallback;
    }
    const std::int64_t stored = toInteger(value);
    return stored < lowest || stored > highest ? fallback : stored;
}

std::optional<std::string> ShotPreferences::text(const QString& key) const {
    const QVariant value = defaults_->value(key);
    if (!value.isValid() || !value.canConvert<QString>()) {
        return std::nullopt;
    }
    return value.toString().toStdString();
}

void ShotPreferences::setText(const QString& key, const std::optional<std::string>& value) {
    if (value) {
        defaults_->setValue(key, qText(*value));
    } else {
        defaults_->remove(key);
    }
}

template <class E>
E ShotPreferences::raw(const QString& key, E fallback) const {
    const QVariant value = defaults_->value(key);
    if (!value.isValid()) {
        return fallback;
    }
    return fromRawValue<E>(toInteger(value)).value_or(fallback);
}

template <class E>
E ShotPreferences::textCase(const QString& key, E fallback) const {
    const auto stored = text(key);
    return stored ? enumFromText<E>(*stored).value_or(fallback) : fallback;
}

std::optional<std::string> ShotPreferences::jsonBlob(const QString& key) const {
    const QVariant value = defaults_->value(key);
    if (value.typeId() != QMetaType::QByteArray) {
        return std::nullopt;
    }
    return value.toByteArray().toStdString();
}

void ShotPreferences::storeJSON(const QString& key, const std::function<std::string()>& encode) {
    try {
        defaults_->setValue(key, QByteArray::fromStdString(encode()));
    } catch (const std::exception&) {
        defaults_->remove(key);
    }
}

namespace {

template <class T>
std::optional<T> decodedBlob(const std::optional<std::string>& blob) {
    if (!blob) {
        return std::nullopt;
    }
    try {
        return JSONTree::decode<T>(JSONTree::parse(*blob));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

template <class T>
std::string encodedBlob(const T& value) {
    return JSONTree::data(JSONTree::encode(value), false);
}

const ShotColor defaultMarkupColor{0.976, 0.204, 0.259, 1};

}  // namespace

std::filesystem::path ShotPreferences::windowBackgroundDirectory() {
    return UserFolders::data() / "Window Background";
}
std::filesystem::path ShotPreferences::areaBackgroundDirectory() {
    return UserFolders::data() / "Area Background";
}

std::int64_t ShotPreferences::crosshairMode() const {
    return integer(QStringLiteral("crosshairMode"), 0, 0, 2);
}
void ShotPreferences::setCrosshairMode(std::int64_t mode) {
    defaults_->setValue(QStringLiteral("crosshairMode"), qlonglong(mode));
}
bool ShotPreferences::captureWithoutDesktopIcons() const {
    return boolean(QStringLiteral("hideDesktopContentWhileRecording"), false);
}
void ShotPreferences::setCaptureWithoutDesktopIcons(bool value) {
    defaults_->setValue(QStringLiteral("hideDesktopContentWhileRecording"), value);
}
std::int64_t ShotPreferences::selfTimerSeconds() const {
    return integer(QStringLiteral("recordingCountdownSeconds"), 5, 1, std::numeric_limits<std::int64_t>::max());
}
bool ShotPreferences::playSounds() const {
    return boolean(QStringLiteral("playSounds"), true);
}
void ShotPreferences::setPlaySounds(bool value) {
    defaults_->setValue(QStringLiteral("playSounds"), value);
}
bool ShotPreferences::downscaleRetinaScreenshots() const {
    return boolean(QStringLiteral("downscaleRetinaScreenshots"), false);
}
void ShotPreferences::setDownscaleRetinaScreenshots(bool value) {
    defaults_->setValue(QStringLiteral("downscaleRetinaScreenshots"), value);
}

bool ShotPreferences::captureWindowShadow() const {
    return boolean(QStringLiteral("captureWindowShadow"), true);
}
void ShotPreferences::setCaptureWindowShadow(bool value) {
    defaults_->setValue(QStringLiteral("captureWindowShadow"), value);
}
bool ShotPreferences::transparentWindowBackground() const {
    return boolean(QStringLiteral("transparentWindowBackground"), false);
}
void ShotPreferences::setTransparentWindowBackground(bool value) {
    defaults_->setValue(QStringLiteral("transparentWindowBackground"), value);
}
ShotPreferences::WindowBackgroundSource ShotPreferences::windowBackgroundSource() const {
    const QVariant value = defaults_->value(QStringLiteral("windowBackgroundSource"));
    if (!value.isValid()) {
        return WindowBackgroundSource::desktopWallpaper;
    }
    return WindowBackgroundSources::fromRawValue(toInteger(value)).value_or(WindowBackgroundSource::desktopWallpaper);
}
void ShotPreferences::setWindowBackgroundSource(WindowBackgroundSource source) {
    defaults_->setValue(QStringLiteral("windowBackgroundSource"), qlonglong(static_cast<std::int64_t>(source)));
}
std::int64_t ShotPreferences::windowBackgroundPadding() const {
    return integer(QStringLiteral("windowBackgroundPadding"), 4, 0, 6);
}
void ShotPreferences::setWindowBackgroundPadding(std::int64_t index) {
    defaults_->setValue(QStringLiteral("windowBackgroundPadding"), qlonglong(index));
}
ShotColor ShotPreferences::plainColor() const {
    return decodedBlob<ShotColor>(jsonBlob(QStringLiteral("plainColor"))).value_or(ShotColor::white);
}
void ShotPreferences::setPlainColor(const ShotColor& color) {
    storeJSON(QStringLiteral("plainColor"), [&] { return encodedBlob(color); });
}
std::optional<std::string> ShotPreferences::customWallpaperPath() const {
    return text(QStringLiteral("customWallpaperFileName"));
}
void ShotPreferences::setCustomWallpaperPath(const std::optional<std::string>& path) {
    setText(QStringLiteral("customWallpaperFileName"), path);
}
WindowBackdropStyle ShotPreferences::windowBackdropStyle() const {
    return WindowBackdropStyles::make(transparentWindowBackground(), captureWindowShadow(), windowBackgroundSource());
}
void ShotPreferences::setWindowBackdropStyle(WindowBackdropStyle style) {
    setTransparentWindowBackground(WindowBackdropStyles::isTransparent(style));
    setCaptureWindowShadow(WindowBackdropStyles::keepsShadow(style));
    if (const auto source = WindowBackdropStyles::source(style)) {
        setWindowBackgroundSource(*source);
    }
}

CaptureBackdropStyle ShotPreferences::areaBackdropStyle() const {
    return textCase(QStringLiteral("areaBackgroundStyle"), CaptureBackdropStyle::none);
}
void ShotPreferences::setAreaBackdropStyle(CaptureBackdropStyle style) {
    defaults_->setValue(QStringLiteral("areaBackgroundStyle"), qText(enumText(style)));
}
std::int64_t ShotPreferences::areaBackgroundPadding() const {
    return integer(QStringLiteral("areaBackgroundPadding"), 4, 0, 6);
}
void ShotPreferences::setAreaBackgroundPadding(std::int64_t index) {
    defaults_->setValue(QStringLiteral("areaBackgroundPadding"), qlonglong(index));
}
ShotColor ShotPreferences::areaBackgroundColor() const {
    if (const auto stored = decodedBlob<ShotColor>(jsonBlob(QStringLiteral("areaBackgroundColor")))) {
        return *stored;
    }
    const std::string builtIn = ShotBackgroundDefaults::video().styles.background.color;
    if (!HexColor::normalized(builtIn)) {
        return ShotColor::white;
    }
    const auto [red, green, blue] = HexColor::components(builtIn);
    return ShotColor{red, green, blue, 1};
}
void ShotPreferences::setAreaBackgroundColor(const ShotColor& color) {
    storeJSON(QStringLiteral("areaBackgroundColor"), [&] { return encodedBlob(color); });
}
std::vector<GradientStop> ShotPreferences::areaBackgroundGradient() const {
    auto stored = decodedBlob<std::vector<GradientStop>>(jsonBlob(QStringLiteral("areaBackgroundGradient")));
    if (stored && stored->size() >= 2) {
        return std::move(*stored);
    }
    return ShotBackgroundDefaults::video().styles.background.gradient.stops;
}
void ShotPreferences::setAreaBackgroundGradient(const std::vector<GradientStop>& stops) {
    storeJSON(QStringLiteral("areaBackgroundGradient"), [&] { return encodedBlob(stops); });
}
std::optional<std::string> ShotPreferences::areaBackgroundImagePath() const {
    return text(QStringLiteral("areaBackgroundImagePath"));
}
void ShotPreferences::setAreaBackgroundImagePath(const std::optional<std::string>& path) {
    setText(QStringLiteral("areaBackgroundImagePath"), path);
}

ImageFormat ShotPreferences::screenshotFormat() const {
    return textCase(QStringLiteral("screenshotFormat"), ImageFormat::png);
}
void ShotPreferences::setScreenshotFormat(ImageFormat format) {
    defaults_->setValue(QStringLiteral("screenshotFormat"), qText(enumText(format)));
}
ImageQuality ShotPreferences::imageQuality() const {
    return textCase(QStringLiteral("screenshotQuality"), ImageQuality::maximum);
}
void ShotPreferences::setImageQuality(ImageQuality quality) {
    defaults_->setValue(QStringLiteral("screenshotQuality"), qText(enumText(quality)));
}
bool ShotPreferences::addFrameToScreenshots() const {
    return boolean(QStringLiteral("addFrameToScreenshots"), false);
}
void ShotPreferences::setAddFrameToScreenshots(bool value) {
    defaults_->setValue(QStringLiteral("addFrameToScreenshots"), value);
}
bool ShotPreferences::add2xRetinaSuffix() const {
    return boolean(QStringLiteral("add2xRetinaSuffix"), true);
}
void ShotPreferences::setAdd2xRetinaSuffix(bool value) {
    defaults_->setValue(QStringLiteral("add2xRetinaSuffix"), value);
}
std::vector<std::string> ShotPreferences::mediaNameTemplate() const {
    const QVariant value = defaults_->value(QStringLiteral("mediaNameTemplate"));
    if (!value.isValid()) {
        return FileNameTemplate::defaultTokens();
    }
    const auto elements = storedList(value);
    if (!elements) {
        return FileNameTemplate::defaultTokens();
    }
    std::vector<std::string> tokens;
    for (const QVariant& element : *elements) {
        if (element.typeId() != QMetaType::QString) {
            return FileNameTemplate::defaultTokens();
        }
        tokens.push_back(element.toString().toStdString());
    }
    return tokens;
}
void ShotPreferences::setMediaNameTemplate(const std::vector<std::string>& tokens) {
    QStringList list;
    for (const std::string& token : tokens) {
        list.push_back(qText(token));
    }
    defaults_->setValue(QStringLiteral("mediaNameTemplate"), list);
}
bool ShotPreferences::useUTCTimezoneInFilename() const {
    return boolean(QStringLiteral("useUTCTimezoneInFilename"), false);
}
void ShotPreferences::setUseUTCTimezoneInFilename(bool value) {
    defaults_->setValue(QStringLiteral("useUTCTimezoneInFilename"), value);
}
std::int64_t ShotPreferences::lastAutoIncrement() const {
    return integer(QStringLiteral("lastAutoIncrement"), 0, std::numeric_limits<std::int64_t>::min(),
                   std::numeric_limits<std::int64_t>::max());
}
void ShotPreferences::setLastAutoIncrement(std::int64_t value) {
    defaults_->setValue(QStringLiteral("lastAutoIncrement"), qlonglong(value));
}
std::filesystem::path ShotPreferences::exportPath() const {
    if (const auto stored = text(QStringLiteral("exportPath"))) {
        return *stored;
    }
    return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation).toStdString();
}
void ShotPreferences::setExportPath(const std::filesystem::path& folder) {
    defaults_->setValue(QStringLiteral("exportPath"), QString::fromStdString(folder.string()));
}
void ShotPreferences::restoreNameDefaults() {
    defaults_->remove(QStringLiteral("mediaNameTemplate"));
    defaults_->remove(QStringLiteral("useUTCTimezoneInFilename"));
    defaults_->remove(QStringLiteral("removeFlilenameIllegalCharacters"));
}
std::int64_t ShotPreferences::nextAutoIncrement() {
    const QVariant value = defaults_->value(QStringLiteral("lastAutoIncrement"));
    const std::int64_t next = value.isValid() ? toInteger(value) + 1 : 1;
    setLastAutoIncrement(next);
    return next;
}

std::vector<std::int64_t> ShotPreferences::afterScreenshotActions() const {
    const QVariant value = defaults_->value(QStringLiteral("afterScreenshotActions"));
    std::vector<std::int64_t> actions;
    if (const auto elements = storedList(value)) {
        for (const QVariant& element : *elements) {
            bool ok = false;
            const qlonglong number = element.toString().trimmed().toLongLong(&ok);
            if (!ok || element.typeId() == QMetaType::Bool) {
                return {0};
            }
            if (std::find(supportedAfterActions.begin(), supportedAfterActions.end(), number) !=
                supportedAfterActions.end()) {
                actions.push_back(number);
            }
        }
    } else if (value.isValid()) {
        return {0};
    }
    if (actions.empty()) {
        return {0};
    }
    return actions;
}
void ShotPreferences::setAfterScreenshotActions(const std::vector<std::int64_t>& actions) {
    if (actions.empty()) {
        defaults_->remove(QStringLiteral("afterScreenshotActions"));
        return;
    }
    QVariantList list;
    for (const std::int64_t action : actions) {
        list.push_back(qlonglong(action));
    }
    defaults_->setValue(QStringLiteral("afterScreenshotActions"), list);
}
std::int64_t ShotPreferences::popupSize() const {
    return integer(QStringLiteral("popupSize"), 2, 0, 4);
}
void ShotPreferences::setPopupSize(std::int64_t size) {
    defaults_->setValue(QStringLiteral("popupSize"), qlonglong(size));
}
bool ShotPreferences::popupOnLeftEdge() const {
    return boolean(QStringLiteral("popupOnLeftEdge"), true);
}
void ShotPreferences::setPopupOnLeftEdge(bool value) {
    defaults_->setValue(QStringLiteral("popupOnLeftEdge"), value);
}
bool ShotPreferences::autoClosePopup() const {
    return boolean(QStringLiteral("autoClosePopup"), false);
}
void ShotPreferences::setAutoClosePopup(bool value) {
    defaults_->setValue(QStringLiteral("autoClosePopup"), value);
}
std::int64_t ShotPreferences::popupAutoCloseInterval() const {
    return integer(QStringLiteral("popupAutoCloseInterval"), 30, 1, 3600);
}
void ShotPreferences::setPopupAutoCloseInterval(std::int64_t seconds) {
    defaults_->setValue(QStringLiteral("popupAutoCloseInterval"), qlonglong(seconds));
}
std::optional<std::int64_t> ShotPreferences::cardAutoCloseSeconds() const {
    if (!autoClosePopup()) {
        return std::nullopt;
    }
    return popupAutoCloseInterval();
}
void ShotPreferences::setCardAutoCloseSeconds(std::optional<std::int64_t> seconds) {
    setAutoClosePopup(seconds.has_value());
    if (seconds) {
        setPopupAutoCloseInterval(*seconds);
    }
}
std::int64_t ShotPreferences::historyCapacity() const {
    return integer(QStringLiteral("historyCapacity"), 2, 0, 4);
}
void ShotPreferences::setHistoryCapacity(std::int64_t index) {
    defaults_->setValue(QStringLiteral("historyCapacity"), qlonglong(index));
}

bool ShotPreferences::annotateAlwaysOnTop() const {
    return boolean(QStringLiteral("annotateAlwaysOnTop"), false);
}
void ShotPreferences::setAnnotateAlwaysOnTop(bool value) {
    defaults_->setValue(QStringLiteral("annotateAlwaysOnTop"), value);
}
bool ShotPreferences::annotateExpandCanvas() const {
    return boolean(QStringLiteral("annotateExpandCanvas"), true);
}
void ShotPreferences::setAnnotateExpandCanvas(bool value) {
    defaults_->setValue(QStringLiteral("annotateExpandCanvas"), value);
}
bool ShotPreferences::snapInAnnotateCrop() const {
    return boolean(QStringLiteral("snapInAnnotateCrop"), true);
}
void ShotPreferences::setSnapInAnnotateCrop(bool value) {
    defaults_->setValue(QStringLiteral("snapInAnnotateCrop"), value);
}
bool ShotPreferences::annotateWarnAboutFlattingImage() const {
    return boolean(QStringLiteral("annotateWarnAboutFlattingImage"), true);
}
void ShotPreferences::setAnnotateWarnAboutFlattingImage(bool value) {
    defaults_->setValue(QStringLiteral("annotateWarnAboutFlattingImage"), value);
}
void ShotPreferences::setHidePrivateInfo(bool value) {
    defaults_->setValue(QStringLiteral("annotateHidePrivateInfo"), value);
}

std::int64_t ShotPreferences::markupLastToolIndex() const {
    return integer(QStringLiteral("markupLastToolIndex"), 3, 0, 12);
}
void ShotPreferences::setMarkupLastToolIndex(std::int64_t index) {
    defaults_->setValue(QStringLiteral("markupLastToolIndex"), qlonglong(index));
}
ShotColor ShotPreferences::markupLastColor() const {
    return decodedBlob<ShotColor>(jsonBlob(QStringLiteral("markupLastColor"))).value_or(defaultMarkupColor);
}
void ShotPreferences::setMarkupLastColor(const ShotColor& color) {
    storeJSON(QStringLiteral("markupLastColor"), [&] { return encodedBlob(color); });
}
double ShotPreferences::markupLastWidth() const {
    return number(QStringLiteral("markupLastWidth"), 7);
}
void ShotPreferences::setMarkupLastWidth(double width) {
    defaults_->setValue(QStringLiteral("markupLastWidth"), width);
}
ArrowStyle ShotPreferences::annotateLastArrowStyle() const {
    return raw(QStringLiteral("annotateLastArrowStyle"), ArrowStyle::standard);
}
void ShotPreferences::setAnnotateLastArrowStyle(ArrowStyle style) {
    defaults_->setValue(QStringLiteral("annotateLastArrowStyle"), qlonglong(rawValue(style)));
}
bool ShotPreferences::inverseArrowDirection() const {
    return boolean(QStringLiteral("inverseArrowDirection"), false);
}
void ShotPreferences::setInverseArrowDirection(bool value) {
    defaults_->setValue(QStringLiteral("inverseArrowDirection"), value);
}
LineStyle ShotPreferences::annotateLastLineStyle() const {
    return raw(QStringLiteral("annotateLastLineStyle"), LineStyle::standard);
}
void ShotPreferences::setAnnotateLastLineStyle(LineStyle style) {
    defaults_->setValue(QStringLiteral("annotateLastLineStyle"), qlonglong(rawValue(style)));
}
TextStyle ShotPreferences::annotateTextStyle() const {
    return raw(QStringLiteral("annotateTextStyle"), TextStyle::standard);
}
void ShotPreferences::setAnnotateTextStyle(TextStyle style) {
    defaults_->setValue(QStringLiteral("annotateTextStyle"), qlonglong(rawValue(style)));
}
double ShotPreferences::annotateLastTextSize() const {
    return number(QStringLiteral("annotateLastTextSize"), 30);
}
void ShotPreferences::setAnnotateLastTextSize(double size) {
    defaults_->setValue(QStringLiteral("annotateLastTextSize"), size);
}
CounterStyle ShotPreferences::annotateLastCounterStyle() const {
    return raw(QStringLiteral("annotateLastCounterStyle"), CounterStyle::decimal);
}
void ShotPreferences::setAnnotateLastCounterStyle(CounterStyle style) {
    defaults_->setValue(QStringLiteral("annotateLastCounterStyle"), qlonglong(rawValue(style)));
}
SpotlightShape ShotPreferences::annotateLastHighlightShape() const {
    return raw(QStringLiteral("annotateLastHighlightShape"), SpotlightShape::roundedRect);
}
void ShotPreferences::setAnnotateLastHighlightShape(SpotlightShape shape) {
    defaults_->setValue(QStringLiteral("annotateLastHighlightShape"), qlonglong(rawValue(shape)));
}
double ShotPreferences::annotateLastLoupeZoom() const {
    return number(QStringLiteral("annotateLastLoupeZoom"), 2);
}
void ShotPreferences::setAnnotateLastLoupeZoom(double zoom) {
    defaults_->setValue(QStringLiteral("annotateLastLoupeZoom"), zoom);
}
bool ShotPreferences::annotateDrawShadow() const {
    return boolean(QStringLiteral("annotateDrawShadow"), true);
}
void ShotPreferences::setAnnotateDrawShadow(bool value) {
    defaults_->setValue(QStringLiteral("annotateDrawShadow"), value);
}
std::vector<ShotColor> ShotPreferences::annotateCustomColors() const {
    return decodedBlob<std::vector<ShotColor>>(jsonBlob(QStringLiteral("annotateCustomColors")))
        .value_or(std::vector<ShotColor>{});
}
void ShotPreferences::setAnnotateCustomColors(const std::vector<ShotColor>& colors) {
    storeJSON(QStringLiteral("annotateCustomColors"), [&] { return encodedBlob(colors); });
}
void ShotPreferences::setAnnotateLastPixelateStyle(PixelateStyle style) {
    defaults_->setValue(QStringLiteral("annotateLastPixelateStyle"), qlonglong(rawValue(style)));
}
void ShotPreferences::setAnnotatePixelateIntensity(double intensity) {
    defaults_->setValue(QStringLiteral("annotatePixelateIntensity"), intensity);
}
void ShotPreferences::setAnnotateLastHighlightOpacity(double opacity) {
    defaults_->setValue(QStringLiteral("annotateLastHighlightOpacity"), opacity);
}
void ShotPreferences::setDeviceFrameEnabled(bool value) {
    defaults_->setValue(QStringLiteral("tavrinDeviceFrameEnabled"), value);
}
void ShotPreferences::setDeviceFrameColors(const std::map<std::string, std::string>& colors) {
    QVariantMap map;
    for (const auto& [device, color] : colors) {
        map.insert(qText(device), qText(color));
    }
    defaults_->setValue(QStringLiteral("tavrinDeviceFrameColors"), map);
}

std::optional<HotKeyCombo> ShotPreferences::hotKey(std::string_view action) const {
    const auto stored = text(hotKeyName(action));
    if (!stored || qText(*stored) == noHotKey) {
        return std::nullopt;
    }
    try {
        return HotKeyCombo::decode(JSONTree::parse(*stored));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}
bool ShotPreferences::hasHotKeySetting(std::string_view action) const {
    return defaults_->contains(hotKeyName(action));
}
void ShotPreferences::setHotKey(const std::optional<HotKeyCombo>& combo, std::string_view action) {
    if (!combo) {
        defaults_->setValue(hotKeyName(action), noHotKey);
        return;
    }
    defaults_->setValue(hotKeyName(action), qText(JSONTree::data(combo->encode(), false)));
}

void ShotPreferences::copyBackground(const std::filesystem::path& source, const std::filesystem::path& folder,
                                     const QString& key) {
    std::filesystem::create_directories(folder);
    std::string name = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString();
    if (source.has_extension()) {
        name += source.extension().string();
    }
    const std::filesystem::path copy = folder / name;
    std::filesystem::copy_file(source, copy);
    if (const auto previous = text(key)) {
        const std::filesystem::path old(*previous);
        if (old.parent_path().lexically_normal() == folder.lexically_normal()) {
            std::error_code ignored;
            std::filesystem::remove(old, ignored);
        }
    }
    setText(key, copy.string());
}
void ShotPreferences::importCustomWallpaper(const std::filesystem::path& source, const std::filesystem::path& folder) {
    copyBackground(source, folder, QStringLiteral("customWallpaperFileName"));
}
void ShotPreferences::importAreaBackgroundImage(const std::filesystem::path& source,
                                                const std::filesystem::path& folder) {
    copyBackground(source, folder, QStringLiteral("areaBackgroundImagePath"));
}

bool ShotPreferences::hidePrivateInfo() const {
    return boolean(QStringLiteral("annotateHidePrivateInfo"), true);
}

PixelateStyle ShotPreferences::annotateLastPixelateStyle() const {
    const double raw = number(QStringLiteral("annotateLastPixelateStyle"), 0);
    if (raw != std::trunc(raw)) {
        return PixelateStyle::pixelate;
    }
    return fromRawValue<PixelateStyle>(static_cast<std::int64_t>(raw)).value_or(PixelateStyle::pixelate);
}

double ShotPreferences::annotatePixelateIntensity() const {
    return number(QStringLiteral("annotatePixelateIntensity"), 10);
}

double ShotPreferences::annotateLastHighlightOpacity() const {
    return number(QStringLiteral("annotateLastHighlightOpacity"), 45);
}

bool ShotPreferences::deviceFrameEnabled() const {
    return boolean(QStringLiteral("tavrinDeviceFrameEnabled"), true);
}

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
