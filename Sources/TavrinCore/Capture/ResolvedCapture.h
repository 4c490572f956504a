#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "TavrinCore/Capture/CaptureTarget.h"
#include "TavrinCore/Foundation/Geometry.h"

namespace tavrin {

// A display that can be captured: its identifier and its frame in global points.
struct CaptureDisplay {
    std::uint32_t id = 0;
    Rect frame;
};

// A window on screen that can be captured or kept out of a capture.
struct CaptureWindow {
    std::uint32_t id = 0;
    // The owning process; absent when the window does not say.
    std::optional<std::int32_t> pid;
    // The owning application's identifier.
    std::string appID;
    Rect frame;
    // Part of the desktop (its icons and background) rather than an application's window.
    bool isDesktop = false;
};

// One snapshot of what can be captured: the displays, and the windows on screen from bottom to top.
struct ShareableContent {
    std::vector<CaptureDisplay> displays;
    std::vector<CaptureWindow> windows;
};

// The applications of an applications capture and their windows kept out of it.
struct AppsSelection {
    std::set<std::int32_t> pids;
    std::set<std::uint32_t> exceptedWindowIDs;

    bool operator==(const AppsSelection&) const = default;
};

// What a capture target is on one snapshot of the shareable content.
struct ResolvedCapture {
    // What is captured, in global points: the display, the window's frame, or the area.
    Rect bounds;
    // Areas only: the captured rectangle relative to the display's top-left corner.
    std::optional<Rect> sourceRect;
    // Absent only for a window.
    std::optional<std::uint32_t> displayID;
    std::optional<std::uint32_t> windowID;
    // The windows kept out of the picture, in content order; empty for a window.
    std::vector<std::uint32_t> hiddenWindowIDs;
    std::optional<AppsSelection> appsSelection;

    // Throws CaptureError. Not for external devices.
    static ResolvedCapture resolve(const CaptureTarget& target, const ShareableContent& content,
                                   const CaptureExclusions& exclusions, double minimumAreaSide, std::int32_t ownPID);
    // The windows a display or area capture keeps out.
    static std::vector<std::uint32_t> displayHiddenWindows(const ShareableContent& content,
                                                           const CaptureExclusions& exclusions, std::int32_t ownPID);
    // The processes of an applications capture from (application identifier, process) pairs: none unless a
    // wanted application runs; then the wanted ones and the system helpers, Tavrin itself only when wanted.
    static std::vector<std::int32_t> appsIncluded(const std::vector<std::pair<std::string, std::int32_t>>& apps,
                                                  const std::vector<std::string>& bundleIDs, std::int32_t ownPID);
    // Of (window, process) pairs, the hidden windows of included processes.
    static std::vector<std::uint32_t> appsExceptedWindows(
        const std::vector<std::pair<std::uint32_t, std::int32_t>>& windows, const std::set<std::int32_t>& included,
        const std::vector<std::uint32_t>& hidden);
    // The selection of the applications `bundleIDs` among the windows (bottom to top): their processes and,
    // of their windows, those `hidden`.
    static AppsSelection appsSelectionOf(const std::vector<CaptureWindow>& windows,
                                         const std::vector<std::string>& bundleIDs,
                                         const std::vector<std::uint32_t>& hidden, std::int32_t ownPID);
    // Whether a running applications capture takes the latest selection; an empty one never replaces it.
    static bool appsFilterNeedsUpdate(const AppsSelection& current, const AppsSelection& latest);
    // The system helpers a tutorial meets (file chooser, notifications, authentication prompts), by window class.
    static const std::vector<std::string>& systemHelperIDs();
};

}  // namespace tavrin
