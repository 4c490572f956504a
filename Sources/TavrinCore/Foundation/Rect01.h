#pragma once

#include "TavrinCore/Foundation/JSONCoding.h"

namespace tavrin {

// A rectangle in unit coordinates; x and y give its top left corner. Values are never clamped.
struct Rect01 {
    double x = 0;
    double y = 0;
    double width = 1;
    double height = 1;

    static Rect01 full() { return {0, 0, 1, 1}; }

    static Rect01 decode(const JSONDecoder& decoder);
    JSONTree encode() const;

    bool operator==(const Rect01&) const = default;
};

}  // namespace tavrin
