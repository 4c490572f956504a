#pragma once

#include <cstddef>

#include "TavrinCore/Foundation/JSONFields.h"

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

    template <class Self, class Visit>
    static void forEachField(Self& self, Visit&& visit) {
        visit("top", self.top);
        visit("left", self.left);
        visit("bottom", self.bottom);
        visit("right", self.right);
    }
    TAVRIN_JSON_FIELDS(ShotInsets)

    bool operator==(const ShotInsets&) const = default;
    std::size_t hashValue() const;
};

}  // namespace tavrin
