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

}  // namespace tavrin::testing
