#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "TavrinCore/Foundation/Geometry.h"

namespace tavrin {

// What a recording or a screenshot captures. Rectangles are in the global screen space: points, origin at the top
// left of the main display, y growing downwards.
struct CaptureTarget {
    enum class Kind { display, window, area, externalDevice, apps };

    Kind kind = Kind::display;
    // display, area, apps
    std::uint32_t displayID = 0;
    // window
    std::uint32_t windowID = 0;
    // area
    Rect area;
    // externalDevice: the capture device's unique identifier
    std::string deviceID;
    // apps
    std::vector<std::string> bundleIDs;

    static CaptureTarget display(std::uint32_t id) { return {Kind::display, id, 0, {}, {}, {}}; }
    static CaptureTarget window(std::uint32_t id) { return {Kind::window, 0, id, {}, {}, {}}; }
    static CaptureTarget areaOf(std::uint32_t display, Rect rect) { return {Kind::area, display, 0, rect, {}, {}}; }
    static CaptureTarget externalDevice(std::string id) { return {Kind::externalDevice, 0, 0, {}, std::move(id), {}}; }
    static CaptureTarget apps(std::uint32_t display, std::vector<std::string> bundleIDs) {
        return {Kind::apps, display, 0, {}, {}, std::move(bundleIDs)};
    }

    bool operator==(const CaptureTarget&) const = default;

    // What an area captures of its display: `bounds` in global points, `sourceRect` the same relative to the
    // display's top-left corner.
    struct AreaGeometry {
        Rect sourceRect;
        Rect bounds;
    };
    // The area clipped to the display frame and rounded outwards to whole points; nothing when that leaves no
    // rectangle or a side shorter than minimumSide.
    static std::optional<AreaGeometry> areaGeometry(const Rect& area, const Rect& displayFrame, double minimumSide);
};

// Which windows stay out of the picture of a display or area capture.
struct CaptureExclusions {
    // Every window of Tavrin itself.
    bool ownApp = true;
    // Exactly these windows, when ownApp is false; for an applications target, the windows excepted from them.
    std::vector<std::uint32_t> windowIDs;
    // The desktop icons.
    bool hideDesktopIcons = false;

    bool operator==(const CaptureExclusions&) const = default;
};

}  // namespace tavrin
