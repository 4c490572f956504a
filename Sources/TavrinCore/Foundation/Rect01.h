#pragma once

#include "TavrinCore/Foundation/JSONFields.h"
#include "TavrinCore/Foundation/RectFields.h"

namespace tavrin {

// A rectangle in unit coordinates; x and y give its top left corner. Values are never clamped.
struct Rect01 {
    double x = 0;
    double y = 0;
    double width = 1;
    double height = 1;

    static Rect01 full() { return {0, 0, 1, 1}; }

    template <class Self, class Visit>
    static void forEachField(Self& self, Visit&& visit) {
        rectFields(self, visit);
    }
    TAVRIN_JSON_FIELDS(Rect01)

    bool operator==(const Rect01&) const = default;
};

}  // namespace tavrin
