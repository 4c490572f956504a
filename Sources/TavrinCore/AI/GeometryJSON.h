#pragma once

#include "TavrinCore/Model/Geometry.h"
#include "TavrinCore/Model/JSONCoding.h"

// Points, sizes and rectangles as the AI control socket and the AI files carry them: [x, y], [width, height] and
// [[x, y], [width, height]]. Elements past the first two are ignored when reading.
namespace tavrin::GeometryJSON {

JSONTree encode(Point point);
JSONTree encode(Size size);
JSONTree encode(const Rect& rect);
Point point(const JSONDecoder& decoder);
Size size(const JSONDecoder& decoder);
Rect rect(const JSONDecoder& decoder);

}  // namespace tavrin::GeometryJSON
