#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "TavrinCore/Model/BackgroundConfig.h"
#include "TavrinCore/Screenshot/ArrowStyle.h"
#include "TavrinCore/Screenshot/CounterStyle.h"
#include "TavrinCore/Screenshot/HotKeyCombo.h"
#include "TavrinCore/Screenshot/ImageFormat.h"
#include "TavrinCore/Screenshot/LineStyle.h"
#include "TavrinCore/Screenshot/PixelateStyle.h"
#include "TavrinCore/Screenshot/ShotColor.h"
#include "TavrinCore/Screenshot/SpotlightShape.h"
#include "TavrinCore/Screenshot/TextStyle.h"
#include "TavrinCore/Screenshot/WindowBackdropStyle.h"

class QSettings;
class QString;

namespace tavrin {

// Every stored screenshot setting, read from and written to the user's settings store at once. Every read
// applies its default and range rule, so a missing, out-of-range or malformed value never reaches a caller.
// Numbers may come back from the store as text: an integer is text that parses whole, anything else reads as 0
// and then meets the range rule.
class ShotPreferences {
public:
    using WindowBackgroundSource = tavrin::WindowBackgroundSource;

    explicit ShotPreferences(QSettings& defaults) : defaults_(&defaults) {}

    // The card auto-close choices in seconds, and the after-capture actions kept on reading (show the card, copy,
    // save, annotate).
    static constexpr std::array<std::int64_t, 8> autoCloseIntervals{5, 10, 15, 30, 60, 120, 300, 600};
    static constexpr std::array<std::int64_t, 4> supportedAfterActions{0, 1, 2, 3};
    // $XDG_DATA_HOME/Tavrin/Window Background and …/Area Background.
    static std::filesystem::path windowBackgroundDirectory();
    static std::filesystem::path areaBackgroundDirectory();

    // Capture.
    std::int64_t crosshairMode() const;
    void setCrosshairMode(std::int64_t mode);
    bool captureWithoutDesktopIcons() const;
    void setCaptureWithoutDesktopIcons(bool value);
    // The recording countdown's key, written by the recording side.
    std::int64_t selfTimerSeconds() const;
    bool playSounds() const;
    void setPlaySounds(bool value);
    bool downscaleRetinaScreenshots() const;
    void setDownscaleRetinaScreenshots(bool value);

    // Window shots.
    bool captureWindowShadow() const;
    void setCaptureWindowShadow(bool value);
    bool transparentWindowBackground() const;
    void setTransparentWindowBackground(bool value);
    WindowBackgroundSource windowBackgroundSource() const;
    void setWindowBackgroundSource(WindowBackgroundSource source);
    std::int64_t windowBackgroundPadding() const;
    void setWindowBackgroundPadding(std::int64_t index);
    ShotColor plainColor() const;
    void setPlainColor(const ShotColor& color);
    std::optional<std::string> customWallpaperPath() const;
    void setCustomWallpaperPath(const std::optional<std::string>& path);
    WindowBackdropStyle windowBackdropStyle() const;
    void setWindowBackdropStyle(WindowBackdropStyle style);

    // Area shots.
    CaptureBackdropStyle areaBackdropStyle() const;
    void setAreaBackdropStyle(CaptureBackdropStyle style);
    std::int64_t areaBackgroundPadding() const;
    void setAreaBackgroundPadding(std::int64_t index);
    ShotColor areaBackgroundColor() const;
    void setAreaBackgroundColor(const ShotColor& color);
    std::vector<GradientStop> areaBackgroundGradient() const;
    void setAreaBackgroundGradient(const std::vector<GradientStop>& stops);
    std::optional<std::string> areaBackgroundImagePath() const;
    void setAreaBackgroundImagePath(const std::optional<std::string>& path);

    // Files.
    ImageFormat screenshotFormat() const;
    void setScreenshotFormat(ImageFormat format);
    ImageQuality imageQuality() const;
    void setImageQuality(ImageQuality quality);
    bool addFrameToScreenshots() const;
    void setAddFrameToScreenshots(bool value);
    bool add2xRetinaSuffix() const;
    void setAdd2xRetinaSuffix(bool value);
    std::vector<std::string> mediaNameTemplate() const;
    void setMediaNameTemplate(const std::vector<std::string>& tokens);
    bool useUTCTimezoneInFilename() const;
    void setUseUTCTimezoneInFilename(bool value);
    std::int64_t lastAutoIncrement() const;
    void setLastAutoIncrement(std::int64_t value);
    // The folder captures are saved to; the desktop folder when unset.
    std::filesystem::path exportPath() const;
    void setExportPath(const std::filesystem::path& folder);
    // Forgets the template and the time-zone choice (and a key of an older version).
    void restoreNameDefaults();
    // Advances, stores and answers the file-name counter: 1 on a fresh store.
    std::int64_t nextAutoIncrement();

    // After capture, cards and history.
    std::vector<std::int64_t> afterScreenshotActions() const;
    // An empty list removes the key.
    void setAfterScreenshotActions(const std::vector<std::int64_t>& actions);
    std::int64_t popupSize() const;
    void setPopupSize(std::int64_t size);
    bool popupOnLeftEdge() const;
    void setPopupOnLeftEdge(bool value);
    bool autoClosePopup() const;
    void setAutoClosePopup(bool value);
    std::int64_t popupAutoCloseInterval() const;
    void setPopupAutoCloseInterval(std::int64_t seconds);
    std::optional<std::int64_t> cardAutoCloseSeconds() const;
    void setCardAutoCloseSeconds(std::optional<std::int64_t> seconds);
    std::int64_t historyCapacity() const;
    void setHistoryCapacity(std::int64_t index);

    // Annotation editor.
    bool annotateAlwaysOnTop() const;
    void setAnnotateAlwaysOnTop(bool value);
    bool annotateExpandCanvas() const;
    void setAnnotateExpandCanvas(bool value);
    bool snapInAnnotateCrop() const;
    void setSnapInAnnotateCrop(bool value);
    bool annotateWarnAboutFlattingImage() const;
    void setAnnotateWarnAboutFlattingImage(bool value);
    void setHidePrivateInfo(bool value);

    // Annotation tool defaults. The tool index covers every tool, the loupe (12) included.
    std::int64_t markupLastToolIndex() const;
    void setMarkupLastToolIndex(std::int64_t index);
    ShotColor markupLastColor() const;
    void setMarkupLastColor(const ShotColor& color);
    double markupLastWidth() const;
    void setMarkupLastWidth(double width);
    ArrowStyle annotateLastArrowStyle() const;
    void setAnnotateLastArrowStyle(ArrowStyle style);
    bool inverseArrowDirection() const;
    void setInverseArrowDirection(bool value);
    LineStyle annotateLastLineStyle() const;
    void setAnnotateLastLineStyle(LineStyle style);
    TextStyle annotateTextStyle() const;
    void setAnnotateTextStyle(TextStyle style);
    double annotateLastTextSize() const;
    void setAnnotateLastTextSize(double size);
    CounterStyle annotateLastCounterStyle() const;
    void setAnnotateLastCounterStyle(CounterStyle style);
    SpotlightShape annotateLastHighlightShape() const;
    void setAnnotateLastHighlightShape(SpotlightShape shape);
    double annotateLastLoupeZoom() const;
    void setAnnotateLastLoupeZoom(double zoom);
    bool annotateDrawShadow() const;
    void setAnnotateDrawShadow(bool value);
    std::vector<ShotColor> annotateCustomColors() const;
    void setAnnotateCustomColors(const std::vector<ShotColor>& colors);
    void setAnnotateLastPixelateStyle(PixelateStyle style);
    void setAnnotatePixelateIntensity(double intensity);
    void setAnnotateLastHighlightOpacity(double opacity);
    void setDeviceFrameEnabled(bool value);
    void setDeviceFrameColors(const std::map<std::string, std::string>& colors);

    // Global shortcuts under "KORV" and the action's identifier: a combination's JSON, or "none" when cleared.
    std::optional<HotKeyCombo> hotKey(std::string_view action) const;
    bool hasHotKeySetting(std::string_view action) const;
    void setHotKey(const std::optional<HotKeyCombo>& combo, std::string_view action);

    // Copies the picture into the folder under a fresh name, removes the previous copy when it lies in that same
    // folder, and stores the new path. Throws the file system's error, storing nothing.
    void importCustomWallpaper(const std::filesystem::path& source, const std::filesystem::path& folder);
    void importAreaBackgroundImage(const std::filesystem::path& source, const std::filesystem::path& folder);

    // "annotateHidePrivateInfo": cover private information in new shots; true when unset.
    bool hidePrivateInfo() const;
    // "annotateLastPixelateStyle": the redaction look of new documents; pixelate when unset or unknown.
    PixelateStyle annotateLastPixelateStyle() const;
    // "annotatePixelateIntensity": 10 when unset.
    double annotatePixelateIntensity() const;
    // "annotateLastHighlightOpacity": the spotlight dimming of new documents, a percentage; 45 when unset.
    double annotateLastHighlightOpacity() const;
    // "tavrinDeviceFrameEnabled": new device documents show the frame; true when unset.
    bool deviceFrameEnabled() const;
    // "tavrinDeviceFrameColors": the colour last chosen for each catalogue device; empty when unset or when
    // any value is not text.
    std::map<std::string, std::string> deviceFrameColors() const;

private:
    bool boolean(const QString& key, bool fallback) const;
    double number(const QString& key, double fallback) const;
    std::int64_t integer(const QString& key, std::int64_t fallback, std::int64_t lowest, std::int64_t highest) const;
    std::optional<std::string> text(const QString& key) const;
    void setText(const QString& key, const std::optional<std::string>& value);
    template <class E>
    E raw(const QString& key, E fallback) const;
    template <class E>
    E textCase(const QString& key, E fallback) const;
    std::optional<std::string> jsonBlob(const QString& key) const;
    void storeJSON(const QString& key, const std::function<std::string()>& encode);
    void copyBackground(const std::filesystem::path& source, const std::filesystem::path& folder, const QString& key);

    QSettings* defaults_;
};

}  // namespace tavrin
