#pragma once

#include "TavrinCore/Model/Geometry.h"

namespace tavrin {

// The zoom of one output frame, in stage units (top-down).
struct ZoomFrame {
    Rect screen;    // where the visible screen is drawn
    Rect backdrop;  // where the background is drawn
    double zoomed = 0;
    double screenBlur = 0;

    bool operator==(const ZoomFrame&) const = default;
};

}  // namespace tavrin
