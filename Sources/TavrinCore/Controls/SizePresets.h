#pragma once

#include <string>
#include <vector>

#include "TavrinCore/Foundation/Geometry.h"

namespace tavrin {

struct SizePresetGroup {
    std::string title;
    Size ratio;
    std::vector<Size> sizes;  // pixels, in menu order

    bool operator==(const SizePresetGroup&) const = default;
};

// The pixel sizes offered for a recording or screenshot area, and their placement on a screen.
struct SizePresets {
    static const std::vector<Size>& common();
    static const std::vector<SizePresetGroup>& groups();

    // The largest whole-pixel size of the ratio inside the bound, at least 1 × 1.
    static Size fit(Size ratio, Size bound);
    static bool fits(Size size, Size bound);
    // A rectangle of the size, capped to the bounds, centred on the point, pushed inside the bounds and made
    // integral.
    static Rect place(Size size, Point around, const Rect& bounds);
};

}  // namespace tavrin
