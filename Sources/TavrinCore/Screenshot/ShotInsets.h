#pragma once

#include <cstddef>

#include "TavrinCore/Foundation/JSONCoding.h"

namespace tavrin {

// Four side lengths. JSON: {"top", "left", "bottom", "right"}, all four required.
struct ShotInsets {
    double top = 0;
    double left = 0;
    double bottom = 0;
    double right = 0;

    static constexpr ShotInsets zero() { return {}; }
    double horizontal() const { return left + right; }
    double vertical() const { return top + bottom; }

    static ShotInsets decode(const JSONDecoder& decoder);
    JSONTree encode() const;

    bool operator==(const ShotInsets&) const = default;
    std::size_t hashValue() const;
};

}  // namespace tavrin
