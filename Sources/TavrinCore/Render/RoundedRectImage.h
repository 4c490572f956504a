#pragma once

#include <QImage>
#include <QPainterPath>

#include "TavrinCore/Foundation/Geometry.h"
#include "TavrinCore/Render/GPU/GPUKernel.h"

namespace tavrin {

// A filled rounded rectangle as an image, with circular corners or continuous (squircle-like) ones.
namespace RoundedRectImage {

// There is no platform generator with a smoothness input here: continuous corners always come from the
// continuous-corner kernel.
inline constexpr bool hasNativeSmoothness = false;

// The rectangle (image coordinates) filled with the colour (linear, premultiplied); the radius is limited to
// 0...half the shorter side. Smoothness above 0 with a radius above 0 gives continuous corners.
GPUImage make(const Rect& rect, double radius, double smoothness, LinearRGBA color);
// The continuous-corner outline: 81 points a corner, blended towards a circular arc when the corner has less than
// 1.46 radii of room along its edges.
QPainterPath continuousPath(const Rect& rect, double radius);
// The filled continuous-corner shape, antialiased, computed per pixel on the GPU (the body in one piece, the
// corners against the outline).
GPUImage continuousFallback(const Rect& rect, double radius, LinearRGBA color);
// The path filled (non-zero winding, antialiased) into an sRGB bitmap of the rect's whole-pixel size, its
// top-left pixel at the rect's minimum corner; the colour is sRGB-encoded straight RGBA. Null for an empty rect.
QImage rasterize(const QPainterPath& path, const Rect& rect, std::array<double, 4> srgba);

// The blend between a circular arc (0) and the continuous profile (1) for a rect's half shorter side and radius.
double profileBlend(double half, double radius);
// The 41 points of half a continuous corner, in units of the radius, from the diagonal to the edge.
const std::array<Point, 41>& profile();

const GPUKernel& circularKernel();
const GPUKernel& continuousKernel();

}  // namespace RoundedRectImage

}  // namespace tavrin
