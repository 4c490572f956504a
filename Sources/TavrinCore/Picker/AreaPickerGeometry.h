#pragma once

#include <array>
#include <optional>

#include "TavrinCore/Foundation/Geometry.h"

namespace tavrin {

// The rules of the area picker on one screen. Points and rectangles are local to the screen (origin at its
// top-left corner, y down); the screen bounds are (0, 0, width, height).
namespace AreaPickerGeometry {

// A handle is grabbed within this distance (strictly less).
inline constexpr double handleReach = 10;
// Gap between the area and its controls, and between the controls and the screen's edges.
inline constexpr double controlsMargin = 20;

// Top-left, top-centre, top-right, right-centre, bottom-right, bottom-centre, bottom-left, left-centre.
std::array<Point, 8> handlePoints(const Rect& area);
// The first handle within reach of the point; only for an adjustable (confirm) picker with an area here.
std::optional<int> handleAt(Point point, const std::optional<Rect>& localArea, bool adjustable);

enum class Cursor { arrow, crosshair, openHand, resizeUpDown, resizeLeftRight };
// pickerHasArea: an area exists on any screen.
Cursor cursorAt(Point point, const std::optional<Rect>& localArea, bool adjustable, bool pickerHasArea);

struct Drag {
    enum class Kind { create, move, resize };
    Kind kind = Kind::create;
    // create: the press location
    Point start;
    // move, resize: the area when the drag began
    Rect rect;
    // resize: the handle index
    int handle = 0;
};
// What a drag that begins at the point does.
Drag classify(Point start, const std::optional<Rect>& localArea, bool adjustable);
// The local area a drag gives with the pointer at `current` (translation = current - gesture start). `soft`
// (Shift held) shortens the snapping distance of a new area. Always a finite rectangle inside the bounds.
Rect dragged(const Drag& drag, Point gestureStart, Point current, Size bounds, bool soft);
// The local area as the picker stores it: integral and shifted into global coordinates.
Rect globalArea(const Rect& local, const Rect& screenFrame);
// The centre of the controls of the measured size beside the area: below it, else above it, else inside its
// bottom edge; never closer than 10 points to the screen's sides.
Point controlsCenter(const Rect& area, const Rect& bounds, Size content);

}  // namespace AreaPickerGeometry

}  // namespace tavrin
