#pragma once

#include "TavrinCore/Foundation/Geometry.h"
#include "TavrinCore/Foundation/HSBColor.h"

namespace tavrin {

// Where the hue bar and the saturation-brightness pad draw their thumbs, and what a pointer on them picks.
namespace ColorPadMapping {

// The hue bar of width w and height h: the thumb's centre for a hue, and the hue at a pointer x, kept within
// 0...0.9999 so a drag never wraps round to red.
Point hueThumbCenter(double hue, double width, double height);
double hueAt(double x, double width, double height);

// The pad of the given size: the thumb's centre for a colour, and the saturation and brightness at a pointer
// position (hue kept), each within 0...1.
Point padThumbCenter(const HSBColor& color, Size size);
HSBColor padColorAt(Point p, Size size, const HSBColor& color);

}  // namespace ColorPadMapping

}  // namespace tavrin
