#pragma once

#include <cstddef>

#include "TavrinCore/Foundation/JSONFields.h"

namespace tavrin {

// A point in unit coordinates of the area it belongs to; y points down. Values are never clamped.
struct Point01 {
    double x = 0;
    double y = 0;

    template <class Self, class Visit>
    static void forEachField(Self& self, Visit&& visit) {
        visit("x", self.x);
        visit("y", self.y);
    }
    TAVRIN_JSON_FIELDS(Point01)

    bool operator==(const Point01&) const = default;
};

struct Point01Hash {
    std::size_t operator()(const Point01& point) const;
};

}  // namespace tavrin
