#pragma once

#include "TavrinCore/Foundation/Geometry.h"

namespace tavrin {

// The device-frame input of a layout: the art's size and the screen opening inside it, in art pixels, y up.
struct ShotFrameGeometry {
    Size size;
    Rect hole;
    bool operator==(const ShotFrameGeometry&) const = default;
};

}  // namespace tavrin
