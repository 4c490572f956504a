#include "TavrinCore/Privacy/Keyframe.h"

#include "TavrinCore/Screenshot/ShotCoding.h"

namespace tavrin {

Keyframe Keyframe::decode(const JSONDecoder& decoder) {
    return {decoder.required<double>("ms"), ShotCoding::decodeRect(decoder.member("rect")), decoder.optional<bool>("hold")};
}

JSONTree Keyframe::encode() const {
    JSONObjectEncoder encoder;
    encoder.required("ms", ms);
    encoder.raw("rect", ShotCoding::encode(rect));
    encoder.optional("hold", hold);
    return std::move(encoder).tree();
}

}  // namespace tavrin
