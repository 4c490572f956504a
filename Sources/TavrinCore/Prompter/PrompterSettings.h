#pragma once

#include <optional>
#include <string>

#include "TavrinCore/Foundation/Geometry.h"

class QSettings;

namespace tavrin {

// The teleprompter's stored settings, read and written through the user's settings store. What it stores and
// reads is clamped to the ranges below.
class PrompterSettings {
public:
    static constexpr double fontMinimum = 12;
    static constexpr double fontMaximum = 32;
    static constexpr double defaultFontSize = 14;

    explicit PrompterSettings(QSettings& defaults) : defaults_(&defaults) {}

    std::string notes() const;
    void setNotes(const std::string& notes);

    double fontSize() const;
    void setFontSize(double size);

    double pace() const;
    void setPace(double pace);

    bool isDetached() const;
    void setDetached(bool detached);

    // The detached card's frame in screen coordinates; absent clears it.
    std::optional<Rect> detachedFrame() const;
    void setDetachedFrame(const std::optional<Rect>& frame);

    // "x,y,width,height" with each number in its shortest form ("120.0" for whole numbers).
    static std::string frameText(const Rect& frame);
    // Four readable numbers among the comma-separated pieces give the frame; no frame without an area.
    static std::optional<Rect> frame(const std::string& text);

private:
    QSettings* defaults_;
};

}  // namespace tavrin
