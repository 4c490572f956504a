#pragma once

#include <optional>
#include <string>
#include <vector>

#include "TavrinCore/Foundation/Geometry.h"

namespace tavrin {

// The size menus of a recording's area and window, as values: the application turns each entry into a menu item
// whose action does what `action` says with `size`.
struct SizeMenuEntry {
    enum class Kind { item, header, submenu, separator };
    enum class Action { none, apply, save, remove };

    Kind kind = Kind::item;
    std::string title;
    bool checked = false;
    bool enabled = true;
    Action action = Action::none;
    // The size the action applies, saves or removes; for "Fit to Screen", the fitting size of the bounds the menu
    // was built with.
    Size size;
    std::vector<SizeMenuEntry> entries;

    static SizeMenuEntry separator() { return {Kind::separator}; }
    bool operator==(const SizeMenuEntry&) const = default;
};

namespace SizeMenus {

// The minimum side of an area that is remembered or restored.
constexpr double minimumRememberedSide = 150;

// "1280 × 720": the whole parts of the sides.
std::string title(Size size);

// The common sizes, a separator, and a submenu per ratio group ("Fit to Screen", a separator, its sizes). A size
// is checked when it is exactly the current size and enabled when it fits the bounds.
std::vector<SizeMenuEntry> presets(const std::optional<Size>& current, Size bounds);

// The saved sizes (or "No saved sizes"), a separator, "Save Current Size" (enabled when there is an area whose
// size is not saved yet) and, with saved sizes, the submenu "Delete Saved Sizes".
std::vector<SizeMenuEntry> saved(const std::vector<Size>& savedSizes, const std::optional<Size>& current);

// The header "Resize window" followed by the presets for the window's size within the room it may fill.
std::vector<SizeMenuEntry> windowPresets(Size windowSize, Size bounds);

// The saved sizes without every entry equal to the size, in order.
std::vector<Size> removing(const std::vector<Size>& savedSizes, Size size);

// A rectangle in the text form "{{x, y}, {w, h}}"; reading takes the first four numbers of the text, in order.
std::string rectText(const Rect& rect);
std::optional<Rect> rectFromText(const std::string& text);

// The area to put back from the remembered text on the display with these bounds: clipped to the display and
// made integral; none when the display is not there or the result is smaller than 150 × 150 points.
std::optional<Rect> restoredArea(const std::string& text, const std::optional<Rect>& displayBounds);

// Whether an area is remembered: both sides at least 150 points.
bool isRemembered(const Rect& area);

}  // namespace SizeMenus

}  // namespace tavrin
