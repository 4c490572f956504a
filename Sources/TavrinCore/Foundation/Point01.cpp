#include "TavrinCore/Foundation/Point01.h"

#include "TavrinCore/Foundation/HashCombine.h"

namespace tavrin {

std::size_t Point01Hash::operator()(const Point01& point) const {
    std::size_t seed = 0;
    hashCombine(seed, point.x);
    hashCombine(seed, point.y);
    return seed;
}

}  // namespace tavrin
