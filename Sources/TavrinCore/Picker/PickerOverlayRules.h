#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "TavrinCore/Foundation/Geometry.h"
#include "TavrinCore/Picker/CapturableWindow.h"
#include "TavrinCore/Picker/TargetPickerModel.h"

namespace tavrin {

// What the picker's overlays show on one screen, and their labels.
namespace PickerOverlayRules {

// "1920×1080 • 60FPS": the frame's whole points and the refresh rate.
std::string displayInfo(const Rect& screenFrame, int fps);
// "800 × 600": a window's whole points.
std::string windowSize(const Rect& frame);
// "640 × 480": each side rounded, halves away from zero.
std::string readoutSize(Size size);
// Where the size readout's top-left corner hangs: 10 points right of and below the anchor, kept 90 points from
// the right and 26 from the bottom of the bounds.
Point readoutOffset(Point anchor, Size bounds);

// The front-most listed window whose frame holds the global point.
std::optional<std::uint32_t> windowAt(const std::vector<CapturableWindow>& windows, Point global);

struct ShownWindow {
    CapturableWindow window;
    // Drawn faintly without labels or controls: another window is selected.
    bool outlineOnly = false;
};
// The hovered and the selected window where they overlap the screen, in list order.
std::vector<ShownWindow> shownWindows(const TargetPickerModel& picker, const Rect& screenFrame);

// The display's overlay is lit when it is selected or hovered.
bool displayLit(const TargetPickerModel& picker, std::uint32_t displayID);
// Whether the crosshair is drawn on this screen.
bool showsCrosshair(const TargetPickerModel& picker, const Rect& screenFrame);
// The area's overlay on this screen, in local coordinates; absent when the area is on another display or none.
std::optional<Rect> localArea(const TargetPickerModel& picker, const Rect& screenFrame, std::uint32_t displayID);

}  // namespace PickerOverlayRules

}  // namespace tavrin
