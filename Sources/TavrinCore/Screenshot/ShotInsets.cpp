#include "TavrinCore/Screenshot/ShotInsets.h"

#include "TavrinCore/Foundation/HashCombine.h"

namespace tavrin {

ShotInsets ShotInsets::decode(const JSONDecoder& decoder) {
    return {decoder.required<double>("top"), decoder.required<double>("left"), decoder.required<double>("bottom"),
            decoder.required<double>("right")};
}

JSONTree ShotInsets::encode() const {
    JSONObjectEncoder encoder;
    encoder.required("top", top);
    encoder.required("left", left);
    encoder.required("bottom", bottom);
    encoder.required("right", right);
    return std::move(encoder).tree();
}

std::size_t ShotInsets::hashValue() const {
    std::size_t seed = 0;
    hashCombine(seed, top);
    hashCombine(seed, left);
    hashCombine(seed, bottom);
    hashCombine(seed, right);
    return seed;
}

}  // namespace tavrin
