#include "TavrinCore/Foundation/Point01.h"

#include "TavrinCore/Foundation/HashCombine.h"

namespace tavrin {

Point01 Point01::decode(const JSONDecoder& decoder) {
    return {decoder.required<double>("x"), decoder.required<double>("y")};
}

JSONTree Point01::encode() const {
    JSONObjectEncoder encoder;
    encoder.required("x", x);
    encoder.required("y", y);
    return std::move(encoder).tree();
}

std::size_t Point01Hash::operator()(const Point01& point) const {
    std::size_t seed = 0;
    hashCombine(seed, point.x);
    hashCombine(seed, point.y);
    return seed;
}

}  // namespace tavrin
