#pragma once

#include <optional>

#include "TavrinCore/Foundation/Geometry.h"
#include "TavrinCore/Foundation/GeometryCoding.h"
#include "TavrinCore/Foundation/JSONFields.h"

namespace tavrin {

// A box of a sensitive item at one source time, in source pixels (origin top left, y down).
struct Keyframe {
    double ms = 0;
    Rect rect;
    // True keeps the box unchanged until the next keyframe; absent and false both let it move.
    std::optional<bool> hold;

    template <class Self, class Visit>
    static void forEachField(Self& self, Visit&& visit) {
        visit("ms", self.ms);
        visit("rect", self.rect);
        visit("hold", self.hold);
    }
    TAVRIN_JSON_FIELDS(Keyframe)

    bool operator==(const Keyframe&) const = default;
};

}  // namespace tavrin
