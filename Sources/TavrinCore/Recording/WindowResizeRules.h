#pragma once

#include <optional>
#include <vector>

#include "TavrinCore/Foundation/Geometry.h"

namespace tavrin {

// How another application's window is brought to a chosen size.
namespace WindowResizeRules {

// The index of the screen (frames in the system's order) that holds most of the frame; ties and a frame on no
// screen keep the earlier screen. None without screens.
std::optional<std::size_t> screenHolding(const Rect& frame, const std::vector<Rect>& screenFrames);

// The frame asked of the window: the size within the bounds, centred on the window's centre, inside the bounds.
Rect target(const Rect& window, Size size, const Rect& bounds);

// What to do once the window answered with its new frame.
struct Outcome {
    enum class Kind {
        // The window kept its size: put it back where it was; the result is the old origin with that size.
        restore,
        // The window took the size asked for.
        done,
        // It took another size (its own minimum, say): centre that size on the old centre inside the bounds.
        recentre,
    };
    Kind kind = Kind::done;
    // The frame to move the window to (restore, recentre) or the result (done).
    Rect frame;
    bool operator==(const Outcome&) const = default;
};
Outcome outcome(const Rect& window, const Rect& target, const Rect& answered, const Rect& bounds);

}  // namespace WindowResizeRules

}  // namespace tavrin
