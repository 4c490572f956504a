#pragma once

#include "TavrinCore/Foundation/Geometry.h"

namespace tavrin {

// One mask lane at one output frame.
struct MaskFrame {
    Rect bounds01;                // unit coordinates of the recording, top-down; never negative in size
    double cornerRadius01 = 0;    // fraction of the recording's width
    double highlightOpacity = 0;  // how dark the outside of a highlight box is
    double opacity = 0;
    bool covers = false;          // a sensitive-data box (covered) rather than a highlight
    // Which box of its mask this is and how many the lane draws: the boxes of one highlight mask darken the
    // outside of all of them together.
    int box = 0;
    int boxCount = 1;

    static MaskFrame hidden() { return {}; }
    // Interpolated towards other by u (the flag from the nearer frame).
    MaskFrame blended(const MaskFrame& other, double u) const;
    bool isVisible() const { return opacity > 0.01 && bounds01.width() > 0 && bounds01.height() > 0; }
    bool operator==(const MaskFrame&) const = default;
};

}  // namespace tavrin
