#pragma once

#include "TavrinCore/Foundation/Geometry.h"
#include "TavrinCore/Foundation/Rect01.h"

namespace tavrin {

// Between the recording's pixels (where mask boxes are stored) and the editor canvas rect that shows the cropped
// recording. All three spaces are top-down.
struct MaskCanvasSpace {
    Rect content;    // where the cropped recording is shown, view points
    Rect crop;       // recording pixels shown
    Rect recording;  // (0, 0, W, H)

    MaskCanvasSpace(const Rect& content, const Rect01& crop01, Size recordingSize);

    // View points per recording pixel; a crop narrower than a pixel counts as one pixel.
    Size scale() const;
    Rect viewRect(const Rect& recordingRect) const;
    Point recordingPoint(Point viewPoint) const;
    Size recordingSize(Size viewSize) const;

    bool operator==(const MaskCanvasSpace&) const = default;
};

}  // namespace tavrin
