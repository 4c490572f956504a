#pragma once

#include "TavrinCore/Model/Geometry.h"

namespace tavrin {

// The whole-frame camera zoom at one time.
struct CameraSample {
    double scale = 1;              // at least 1 when zoomed
    Point focus{0.5, 0.5};         // unit coordinates of the recording, y from the top
    double zoomed = 0;             // 0...1

    bool operator==(const CameraSample&) const = default;
};

}  // namespace tavrin
