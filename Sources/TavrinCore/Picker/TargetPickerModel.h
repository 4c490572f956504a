#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "TavrinCore/Capture/CaptureTarget.h"
#include "TavrinCore/Foundation/AssignIfChanged.h"
#include "TavrinCore/Foundation/Geometry.h"
#include "TavrinCore/Picker/CapturableWindow.h"

namespace tavrin {

enum class PickerMode { display, window, area };

// What a click does: select (the owner's controls beside the selection start the capture) or commit at once.
enum class PickerCommit { confirm, immediate };

struct PickerOptions {
    PickerCommit commit = PickerCommit::confirm;
    // Window level of the overlays (the status-bar level by default).
    int level = 25;
    bool takesKeyFocus = false;
    bool includesOwnWindows = false;
    std::string areaPrompt = "Drag over the area to record";
    // Full-screen crosshair in area mode: 0 never, 1 while Command is held, 2 always.
    int crosshairMode = 0;

    bool operator==(const PickerOptions&) const = default;
};

// What the owner's controls are built for.
struct PickerChoice {
    enum class Kind { display, window, area };
    Kind kind = Kind::display;
    std::uint32_t displayID = 0;
    CapturableWindow window;
    Rect area;

    static PickerChoice display(std::uint32_t id) { return {Kind::display, id, {}, {}}; }
    static PickerChoice windowOf(CapturableWindow w) { return {Kind::window, 0, std::move(w), {}}; }
    static PickerChoice areaOf(Rect rect, std::uint32_t display) { return {Kind::area, display, {}, rect}; }
    bool operator==(const PickerChoice&) const = default;
};

// The displays and windows a picker reads, asked afresh at every call.
class PickerEnvironment {
public:
    virtual ~PickerEnvironment() = default;
    // Display ids in the system's screen order.
    virtual std::vector<std::uint32_t> displayIDs() const = 0;
    // A display's bounds in global coordinates; absent for an id no display has.
    virtual std::optional<Rect> displayBounds(std::uint32_t displayID) const = 0;
    virtual std::vector<CapturableWindow> windows(bool includingOwn) const = 0;
};

// The state of a capture target picker and what its clicks, drags and keys mean. Setters of observed members
// call onChange only when the value changes; the pointer's location and Command state call onPointerChange.
// Main thread only.
class TargetPickerModel {
public:
    TargetPickerModel(PickerOptions options, const PickerEnvironment& environment)
        : options_(std::move(options)), environment_(environment) {}

    std::function<void()> onChange;
    std::function<void()> onPointerChange;
    std::function<void(const CaptureTarget&)> onCommit;

    // Sets the mode and clears the transient state (hovers, selections, the area, the drawing flag). In display
    // mode with exactly one display, that display is selected; in window mode the window list is read now.
    void setMode(std::optional<PickerMode> mode);

    const std::optional<PickerMode>& mode() const { return mode_; }
    const PickerOptions& options() const { return options_; }
    void setOptions(PickerOptions options);
    const std::optional<std::uint32_t>& hoveredDisplayID() const { return hoveredDisplayID_; }
    void setHoveredDisplayID(std::optional<std::uint32_t> id) { assign(hoveredDisplayID_, id); }
    const std::optional<std::uint32_t>& selectedDisplayID() const { return selectedDisplayID_; }
    void setSelectedDisplayID(std::optional<std::uint32_t> id) { assign(selectedDisplayID_, id); }
    const std::vector<CapturableWindow>& windows() const { return windows_; }
    void setWindows(std::vector<CapturableWindow> windows) { assign(windows_, std::move(windows)); }
    const std::optional<std::uint32_t>& hoveredWindowID() const { return hoveredWindowID_; }
    void setHoveredWindowID(std::optional<std::uint32_t> id) { assign(hoveredWindowID_, id); }
    const std::optional<std::uint32_t>& selectedWindowID() const { return selectedWindowID_; }
    void setSelectedWindowID(std::optional<std::uint32_t> id) { assign(selectedWindowID_, id); }
    const std::optional<Rect>& area() const { return area_; }
    void setArea(std::optional<Rect> area) { assign(area_, area); }
    const std::optional<std::uint32_t>& areaDisplayID() const { return areaDisplayID_; }
    void setAreaDisplayID(std::optional<std::uint32_t> id) { assign(areaDisplayID_, id); }
    bool isDrawingArea() const { return isDrawingArea_; }
    void setDrawingArea(bool drawing) { assign(isDrawingArea_, drawing); }

    std::optional<CapturableWindow> hoveredWindow() const { return listed(hoveredWindowID_); }
    std::optional<CapturableWindow> selectedWindow() const { return listed(selectedWindowID_); }

    // The pointer in global coordinates and whether Command is held.
    Point pointerLocation() const { return pointerLocation_; }
    void setPointerLocation(Point location);
    bool commandHeld() const { return commandHeld_; }
    void setCommandHeld(bool held);

    void refreshWindows() { setWindows(environment_.windows(options_.includesOwnWindows)); }
    void clickDisplay(std::uint32_t displayID);
    void clickHoveredWindow();
    void finishAreaDrag();
    // Moves the area so that its top-left corner is at the point, kept inside its display; the size stays.
    void setAreaOrigin(Point origin);
    // The mode Space switches to: without Control, Option or Command held, window mode and area mode trade
    // places; absent when the key is not the picker's.
    std::optional<PickerMode> spaceToggle(bool controlHeld, bool optionHeld, bool commandHeld) const;

private:
    template <typename T>
    void assign(T& member, T value) {
        if (assignIfChanged(member, std::move(value)) && onChange) {
            onChange();
        }
    }
    std::optional<CapturableWindow> listed(const std::optional<std::uint32_t>& id) const;

    std::optional<PickerMode> mode_;
    PickerOptions options_;
    std::optional<std::uint32_t> hoveredDisplayID_;
    std::optional<std::uint32_t> selectedDisplayID_;
    std::vector<CapturableWindow> windows_;
    std::optional<std::uint32_t> hoveredWindowID_;
    std::optional<std::uint32_t> selectedWindowID_;
    std::optional<Rect> area_;
    std::optional<std::uint32_t> areaDisplayID_;
    bool isDrawingArea_ = false;
    Point pointerLocation_;
    bool commandHeld_ = false;
    const PickerEnvironment& environment_;
};

}  // namespace tavrin
