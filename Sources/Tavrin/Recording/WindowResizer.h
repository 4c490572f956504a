#pragma once

#include <optional>

#include "TavrinCore/Foundation/Geometry.h"
#include "TavrinCore/Picker/CapturableWindow.h"

namespace tavrin {

// Moves and resizes another application's window through the window manager (_NET_MOVERESIZE_WINDOW), so that
// it can be recorded at an exact size. Frames are in the global display space and include the window manager's
// decorations, as CapturableWindow lists them. Main thread.
namespace WindowResizer {

// The available area (without panels and docks) of the screen that holds most of the frame; the frame itself
// without screens.
Rect visibleBounds(const Rect& frame);

// Asks for the size, centred on the window's centre inside the bounds, and gives the frame the window took; a
// window that keeps its size is put back where it was. None when the window is gone.
std::optional<Rect> resize(const CapturableWindow& window, Size size, const Rect& bounds);

}  // namespace WindowResizer

}  // namespace tavrin
