#include "TavrinCore/Model/Rect01.h"

namespace tavrin {

Rect01 Rect01::decode(const JSONDecoder& decoder) {
    return {decoder.required<double>("x"), decoder.required<double>("y"), decoder.required<double>("width"),
            decoder.required<double>("height")};
}

JSONTree Rect01::encode() const {
    JSONObjectEncoder encoder;
    encoder.required("x", x);
    encoder.required("y", y);
    encoder.required("width", width);
    encoder.required("height", height);
    return std::move(encoder).tree();
}

}  // namespace tavrin
