#pragma once

#include "TavrinCore/Foundation/Geometry.h"

namespace tavrin {

// What the lens pass draws at each pixel of its target for one sweep position: the frozen editor frame inside the
// rising lens oval, magnified in the middle, sharp there and blurred towards the rim, fading out at the rim. The
// block is laid out as the fragment stage reads it (48 bytes of 32-bit floats).
struct ExportLensUniforms {
    float center[2];  // unit coordinates of the target, y down
    float radii[2];   // fractions of the target's width and height
    float size[2];    // the target in pixels
    float magnify;
    float sharp;      // lens distance inside which the frame is fully sharp
    float soften;     // strength of the rim blur
    float edgeLow;    // the lens fades out from this distance...
    float edgeHigh;   // ...to this one
    float filler = 0;

    static ExportLensUniforms make(double sweep, int width, int height);

    // How one point of the target (unit coordinates, y down) is drawn.
    struct Shading {
        bool covered = false;  // false: transparent
        Point sample;          // where the still is read, unit coordinates, y down
        double softMix = 0;    // 0 sharp still ... 1 blurred still
        double strength = 0;   // the mixed colour is multiplied by this
    };
    Shading shade(Point uv) const;

    // The shading language's clamped Hermite ramp from a to b.
    static double smoothstep(double a, double b, double x);
};

static_assert(sizeof(ExportLensUniforms) == 48);

}  // namespace tavrin
