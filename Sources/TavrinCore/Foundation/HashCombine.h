#pragma once

#include <cstddef>
#include <functional>

namespace tavrin {

// Mixes a value's hash into a seed; zero and negative zero hash alike.
inline void hashCombine(std::size_t& seed, double value) {
    const double canonical = value == 0 ? 0.0 : value;
    seed ^= std::hash<double>{}(canonical) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

}  // namespace tavrin
