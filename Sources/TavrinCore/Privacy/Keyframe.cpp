#include "TavrinCore/Privacy/Keyframe.h"

#include "TavrinCore/Foundation/GeometryCoding.h"

namespace tavrin {

Keyframe Keyframe::decode(const JSONDecoder& decoder) {
    return {decoder.required<double>("ms"), GeometryCoding::decodeRect(decoder.member("rect")), decoder.optional<bool>("hold")};
}

JSONTree Keyframe::encode() const {
    JSONObjectEncoder encoder;
    encoder.required("ms", ms);
    encoder.raw("rect", GeometryCoding::encode(rect));
    encoder.optional("hold", hold);
    return std::move(encoder).tree();
}

}  // namespace tavrin
