#include "TavrinCore/Picker/PickerOverlayRules.h"

#include <cmath>

namespace tavrin::PickerOverlayRules {

namespace {

std::string wholeText(double value) {
    if (!std::isfinite(value)) {
        return "0";
    }
    return std::to_string(static_cast<long long>(std::trunc(value)));
}

}  // namespace

std::string displayInfo(const Rect& screenFrame, int fps) {
    return wholeText(screenFrame.width()) + "\u00d7" + wholeText(screenFrame.height()) + " \u2022 " +
           std::to_string(fps) + "FPS";
}

std::string windowSize(const Rect& frame) {
    return wholeText(frame.width()) + " \u00d7 " + wholeText(frame.height());
}

std::string readoutSize(Size size) {
    return wholeText(std::round(size.width)) + " \u00d7 " + wholeText(std::round(size.height));
}

Point readoutOffset(Point anchor, Size bounds) {
    return {std::min(anchor.x + 10, bounds.width - 90), std::min(anchor.y + 10, bounds.height - 26)};
}

std::optional<std::uint32_t> windowAt(const std::vector<CapturableWindow>& windows, Point global) {
    for (const CapturableWindow& window : windows) {
        if (window.frame.contains(global)) {
            return window.id;
        }
    }
    return std::nullopt;
}

std::vector<ShownWindow> shownWindows(const TargetPickerModel& picker, const Rect& screenFrame) {
    std::vector<ShownWindow> shown;
    const auto& hovered = picker.hoveredWindowID();
    const auto& selected = picker.selectedWindowID();
    for (const CapturableWindow& window : picker.windows()) {
        if (window.id != hovered && window.id != selected) {
            continue;
        }
        if (!window.frame.intersects(screenFrame)) {
            continue;
        }
        shown.push_back({window, selected.has_value() && window.id != *selected});
    }
    return shown;
}

bool displayLit(const TargetPickerModel& picker, std::uint32_t displayID) {
    return picker.selectedDisplayID() == displayID || picker.hoveredDisplayID() == displayID;
}

bool showsCrosshair(const TargetPickerModel& picker, const Rect& screenFrame) {
    const bool isArea = picker.mode() == PickerMode::area && (!picker.area().has_value() || picker.isDrawingArea());
    if (!isArea || !screenFrame.contains(picker.pointerLocation())) {
        return false;
    }
    switch (picker.options().crosshairMode) {
        case 2:
            return true;
        case 1:
            return picker.commandHeld();
        default:
            return false;
    }
}

std::optional<Rect> localArea(const TargetPickerModel& picker, const Rect& screenFrame, std::uint32_t displayID) {
    if (!picker.area() || picker.areaDisplayID() != displayID) {
        return std::nullopt;
    }
    return picker.area()->offsetBy(-screenFrame.x(), -screenFrame.y());
}

}  // namespace tavrin::PickerOverlayRules
