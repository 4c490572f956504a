#include "TavrinCore/Screenshot/ShotInsets.h"

#include "TavrinCore/Foundation/HashCombine.h"

namespace tavrin {

std::size_t ShotInsets::hashValue() const {
    std::size_t seed = 0;
    hashCombine(seed, top);
    hashCombine(seed, left);
    hashCombine(seed, bottom);
    hashCombine(seed, right);
    return seed;
}

}  // namespace tavrin
