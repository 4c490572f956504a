#pragma once

#include <optional>

#include <QImage>

#include "TavrinCore/Foundation/Geometry.h"
#include "TavrinCore/Screenshot/PixelateStyle.h"

namespace tavrin {

// The obscured pixels that replace a region of a screenshot under a redaction.
namespace RedactRenderer {

// The rectangle is in the source's pixels with the origin at the bottom-left, y up; it is grown to whole pixels
// and cut to the picture. The result holds exactly that region (top row first, premultiplied 8-bit sRGB), or is
// absent when the region is empty and for blackOut, which the caller fills with opaque black. Filters read past
// the picture's edge as its edge pixels repeated; their lattices are centred at 100 + 200 × seed on both axes,
// so the same seed gives the same pixels every time.
std::optional<QImage> image(const QImage& source, const Rect& rect, PixelateStyle style, double intensity,
                            double retina, double seed);

}  // namespace RedactRenderer

}  // namespace tavrin
