#pragma once

#include "TavrinCore/Foundation/Geometry.h"
#include "TavrinCore/Motion/LoupeState.h"

namespace tavrin {

// The zoom of one output frame, in stage units (top-down, 1080 high).
struct ZoomFrame {
    Rect screen;    // where the screen recording is drawn
    Rect backdrop;  // where the background is drawn
    LoupeState loupe;
    double zoomed = 0;      // 0 unzoomed … 1 a screen zoom in effect
    double screenBlur = 1;  // 1 normally, 0 during an instant zoom; not animated

    // Rectangles, loupe values, zoomed and screenBlur each moved toward other's by u (not clamped).
    ZoomFrame lerp(const ZoomFrame& other, double u) const;

    bool operator==(const ZoomFrame&) const = default;
};

}  // namespace tavrin
