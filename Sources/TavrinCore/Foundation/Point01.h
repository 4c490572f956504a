#pragma once

#include <cstddef>

#include "TavrinCore/Foundation/JSONCoding.h"

namespace tavrin {

// A point in unit coordinates of the area it belongs to; y points down. Values are never clamped.
struct Point01 {
    double x = 0;
    double y = 0;

    static Point01 decode(const JSONDecoder& decoder);
    JSONTree encode() const;

    bool operator==(const Point01&) const = default;
};

struct Point01Hash {
    std::size_t operator()(const Point01& point) const;
};

}  // namespace tavrin
