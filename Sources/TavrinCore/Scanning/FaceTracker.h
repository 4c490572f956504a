#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <QImage>

#include "TavrinCore/Foundation/Geometry.h"

namespace tavrin {

// Follows one object (a face) from frame to frame: the grey patch it showed when the tracker was made is searched
// for near its last box by normalised cross-correlation. Boxes are normalised to the frame with the origin at the
// bottom left; frames are BGRA pictures of one size.
class FaceTracker {
public:
    struct Observation {
        Rect box;
        // The correlation of the best match, -1 to 1.
        float confidence = 0;
    };

    FaceTracker(const QImage& frame, const Rect& box);

    // Moves the box to search around (after the content was moved some other way); the patch stays.
    void setBox(const Rect& box) { box_ = box; }
    const Rect& box() const { return box_; }
    // The best match near the last box, which becomes the new box; absent when the patch can't be searched for
    // (no texture, or too little of the search area inside the frame).
    std::optional<Observation> perform(const QImage& frame);

private:
    Rect box_;
    std::vector<std::uint8_t> patch_;
    int patchWidth_ = 0;
    int patchHeight_ = 0;
};

}  // namespace tavrin
