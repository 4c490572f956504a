#pragma once

#include <optional>

#include "TavrinCore/Foundation/Geometry.h"

namespace tavrin {

// Where the screen and the camera sit on the stage for the camera layout in force; stage units, top-down.
struct StageGeometry {
    Rect screen;                     // the whole screen recording (it may reach beyond the clip)
    std::optional<Rect> screenClip;  // outside it the screen is cut off; none: no clip
    std::optional<Rect> camera;      // none: no camera drawn
    double cameraRadius = 0;
    bool allowsScreenRadius = true;
    bool isCutout = false;  // the camera is a person cut out of the camera video
    bool hidesScreen = false;
    double cameraOpacity = 1;

    // Toward other by t: at or below 0 this, at or above 1 other. Rectangles and the camera radius move
    // linearly; a clip missing on one side stands as that side's screen; a camera on one side only keeps its
    // rectangle and fades; the flags switch at 0.5.
    StageGeometry lerp(const StageGeometry& other, double t) const;
    // Every rectangle and the camera radius multiplied by k.
    StageGeometry scaled(double k) const;

    bool operator==(const StageGeometry&) const = default;
};

}  // namespace tavrin
