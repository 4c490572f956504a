#pragma once

#include "TavrinCore/Render/Mesh/MeshPalette.h"

namespace tavrin {

// Turns raw palette colours into background colours: soft pastels at intensity 0, vivid at 0.75, saturated at 1.
namespace MeshIntensity {

MeshPalette apply(const MeshPalette& palette, double intensity);

// Hue (0...1), saturation and lightness of an sRGB colour.
Float3 hsl(Float3 srgb);
Float3 rgbFromHSL(Float3 hsl);
// Saturation and lightness clamped to 0...1 first.
Float3 map(float hue, float saturation, float lightness);
// Soft to vivid over 0...0.75, vivid to extra over 0.75...1, component by component.
Float3 anchors(float intensity, Float3 soft, Float3 vivid, Float3 extra);

}  // namespace MeshIntensity

}  // namespace tavrin
