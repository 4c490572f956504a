#pragma once

#include "TavrinCore/Render/GPU/GPUKernel.h"

namespace tavrin {

// Robust contrast-adaptive sharpening of screen content, on sRGB-encoded values.
namespace ScreenSharpening {

// 2^−0.2: the amount for full strength.
inline constexpr double full = 0.8705505632961241;

// The image sharpened and cropped to its extent; the image itself for an amount of 0.001 or less or an unbounded
// image.
GPUImage apply(const GPUImage& image, double amount);
const GPUKernel& kernel();

}  // namespace ScreenSharpening

}  // namespace tavrin
