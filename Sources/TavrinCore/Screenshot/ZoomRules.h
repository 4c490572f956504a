#pragma once

#include "TavrinCore/Foundation/Geometry.h"

namespace tavrin {

// The annotation editor's zoom limits and fit rule.
namespace ZoomRules {

inline constexpr double minimum = 0.1;
inline constexpr double maximum = 32;

// Into 0.1…32, and exactly 1 when within 0.1 of it.
double clamp(double zoom);
// The zoom at which the document fits the viewport (with a margin of 1 × 2 points unless edge to edge),
// at most 32 with upscaling and 1 without.
double fit(Size document, Size viewport, bool allowUpscale, bool edgeToEdge);

}  // namespace ZoomRules

}  // namespace tavrin
