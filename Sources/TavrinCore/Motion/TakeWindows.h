#pragma once

#include "TavrinCore/Foundation/Geometry.h"

namespace tavrin {

// The windows of an AI take.
struct TakeWindows {
    // One window at one time: its rect in unit coordinates of the recording (y from the top) and its corner
    // radius as a fraction of the recording's width.
    struct Shape {
        Rect rect;
        double radius = 0;
        bool operator==(const Shape&) const = default;
    };
};

}  // namespace tavrin
