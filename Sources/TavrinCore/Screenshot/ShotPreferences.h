#pragma once

#include <map>
#include <string>

#include "TavrinCore/Screenshot/PixelateStyle.h"

class QSettings;
class QString;

namespace tavrin {

// The stored screenshot settings that new documents start from, read from the user's settings store. Every read
// applies its default, so a missing or malformed value never reaches a caller.
class ShotPreferences {
public:
    explicit ShotPreferences(QSettings& defaults) : defaults_(&defaults) {}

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

    QSettings* defaults_;
};

}  // namespace tavrin
