#pragma once

#include <optional>

#include "TavrinCore/Model/Geometry.h"

namespace tavrin {

// Where the screen and the camera sit on the stage for the camera layout in force; stage units, top-down.
struct StageGeometry {
    Rect screen;
    std::optional<Rect> screenClip;
    std::optional<Rect> camera;
    double cameraRadius = 0;
    bool allowsScreenRadius = true;
    bool isCutout = false;
    bool hidesScreen = false;
    double cameraOpacity = 1;

    bool operator==(const StageGeometry&) const = default;
};

}  // namespace tavrin
