#pragma once

#include "TavrinCore/Foundation/Geometry.h"

namespace tavrin {

// The whole-frame camera zoom at one time.
struct CameraSample {
    double scale = 1;       // 1 shows the whole recording
    Point focus{0.5, 0.5};  // unit coordinates of the recording, y from the top
    double zoomed = 0;      // 0...1, a smoothed flag that is 1 while a zoom deeper than 1 is active

    // Every number moved linearly by the fraction.
    static CameraSample lerp(const CameraSample& from, const CameraSample& to, double fraction) {
        auto mix = [fraction](double a, double b) { return a + (b - a) * fraction; };
        return {mix(from.scale, to.scale), {mix(from.focus.x, to.focus.x), mix(from.focus.y, to.focus.y)},
                mix(from.zoomed, to.zoomed)};
    }

    bool operator==(const CameraSample&) const = default;
};

}  // namespace tavrin
