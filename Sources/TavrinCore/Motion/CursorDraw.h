#pragma once

#include <optional>

#include <QImage>

#include "TavrinCore/Assets/CursorArtwork.h"
#include "TavrinCore/Foundation/Geometry.h"

namespace tavrin {

// The cursor of one output frame.
struct CursorFrame {
    Point hotspot;  // 0...1 of the screen content, y from the top
    double scale = 1;
    double rotation = 0;  // radians
    double opacity = 1;
    double fadeBlur = 0;
    double motionBlur = 0;

    // Each of the seven values moved towards other's by t, without clamping.
    CursorFrame lerp(const CursorFrame& other, double t) const;
    bool operator==(const CursorFrame&) const = default;
};

// The cursor to draw in one frame.
struct CursorDraw {
    CursorFrame frame;
    std::optional<CursorFrame> previous;
    CursorArtwork art;
    double sizePoints = 0;  // height of the artwork's visible part at scale 1, screen points
    Size cropPointSize;     // the cropped recording in screen points

    bool operator==(const CursorDraw&) const = default;
};

}  // namespace tavrin
