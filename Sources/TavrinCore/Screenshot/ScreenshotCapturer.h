#pragma once

#include <optional>
#include <string>

#include <QImage>

#include "TavrinCore/Capture/CaptureTarget.h"
#include "TavrinCore/Foundation/Geometry.h"

namespace tavrin {

// One still picture of a display, a window or an area.
struct CapturedShot {
    QImage image;
    // Pixels per point of the image.
    double retinaFactor = 1;
    bool isWindow = false;
    std::optional<std::string> appName;
    std::optional<std::string> bundleID;
    std::optional<std::string> windowTitle;
    // The captured area in global points (top-left origin, y down).
    Rect rect;

    // The part under a rectangle in global points, reduced to one pixel per point when asked; absent when the
    // rectangle lies outside the picture. Never a window shot.
    std::optional<CapturedShot> cropped(const Rect& area, bool downscale) const;
};

// Stills of the X11 display: the root window's picture cut to the display or area, with the excluded windows
// taken out as a recording does, or one window from its own composited picture (whole even when covered).
// Calls block until the picture is there; run them off the interface thread.
namespace ScreenshotCapturer {

// Throws CaptureError for a display or window that is gone or an area outside its display, and X11Error
// without a display. With `windowShadow` a window is drawn with a soft shadow on a canvas 200 points larger and
// then cut out with its shadow margin.
CapturedShot capture(const CaptureTarget& target, bool showsCursor, bool downscale, bool windowShadow,
                     const CaptureExclusions& exclusions, const std::string& displayName = {});

// The desktop picture (the root window's background pixmap) of the display that shows most of the rectangle, at
// that display's pixel size; absent when no background is set or there is no display.
std::optional<QImage> wallpaper(const Rect& behind, const std::string& displayName = {});

// The window picture on a transparent canvas grown by the buffer margin on every side, under our drop shadow:
// the alpha blurred with σ 16 points, moved 12 points down, black at 45 %.
QImage shadowed(const QImage& window, double scale);

}  // namespace ScreenshotCapturer

}  // namespace tavrin
