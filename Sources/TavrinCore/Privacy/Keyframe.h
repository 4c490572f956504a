#pragma once

#include <optional>

#include "TavrinCore/Foundation/Geometry.h"
#include "TavrinCore/Foundation/JSONCoding.h"

namespace tavrin {

// A box of a sensitive item at one source time, in source pixels (origin top left, y down).
struct Keyframe {
    double ms = 0;
    Rect rect;
    // True keeps the box unchanged until the next keyframe; absent and false both let it move.
    std::optional<bool> hold;

    static Keyframe decode(const JSONDecoder& decoder);
    JSONTree encode() const;

    bool operator==(const Keyframe&) const = default;
};

}  // namespace tavrin
