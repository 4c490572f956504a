#pragma once

#include "TavrinCore/Foundation/JSONCoding.h"

namespace tavrin {

// The JSON form shared by rectangles stored as "x", "y", "width" and "height", all required numbers.
template <class R>
R decodeRectFields(const JSONDecoder& decoder) {
    R rect;
    rect.x = decoder.required<double>("x");
    rect.y = decoder.required<double>("y");
    rect.width = decoder.required<double>("width");
    rect.height = decoder.required<double>("height");
    return rect;
}

template <class R>
JSONTree encodeRectFields(const R& rect) {
    JSONObjectEncoder encoder;
    encoder.required("x", rect.x);
    encoder.required("y", rect.y);
    encoder.required("width", rect.width);
    encoder.required("height", rect.height);
    return std::move(encoder).tree();
}

}  // namespace tavrin
