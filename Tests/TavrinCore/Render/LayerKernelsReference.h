#pragma once

#include "ReferenceRenderer.h"

namespace tavrin::testing {

// CPU versions of the screen layer's, the masks' and the fused passes' kernels, each written from its formula.
void addLayerKernels(ReferenceRenderer& reference);
// The screen sharpening kernel's formula.
void addSharpeningKernel(ReferenceRenderer& reference);

// The sRGB transfer functions on one straight component, extended to negative values.
double toLinear(double encoded);
double toSRGB(double linear);

// The shading language's clamped Hermite ramp from e0 to e1: t² × (3 − 2t) with t = (x − e0) / (e1 − e0) in 0...1.
double smoothstep(double e0, double e1, double x);

}  // namespace tavrin::testing
