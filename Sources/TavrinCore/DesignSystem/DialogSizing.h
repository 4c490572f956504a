#pragma once

#include <optional>

#include "TavrinCore/Foundation/Geometry.h"

namespace tavrin {

// How a dialog window follows its content's height. Frames are in screen coordinates with y growing downwards,
// so the top edge (the title bar) stays where it is and the bottom edge moves.
struct DialogSizing {
    struct Change {
        std::optional<Rect> frame;  // absent: the window keeps its frame
        bool animated = false;
        bool operator==(const Change&) const = default;
    };

    // Whether the first height report has been applied; until then changes are not animated.
    bool settled = false;

    // The height a new dialog opens with: its content's fitting height, at least 100 points.
    static double initialHeight(double fittingHeight);
    // Applies one report of the content's height to the window's frame: a height above 0 that differs from the
    // frame's by more than 0.5 points gives a new frame, animated only once settled and while visible. Every
    // report settles.
    Change report(double height, const Rect& frame, bool visible);
};

}  // namespace tavrin
