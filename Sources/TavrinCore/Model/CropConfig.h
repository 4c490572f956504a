#pragma once

#include "TavrinCore/Foundation/JSONFields.h"
#include "TavrinCore/Foundation/Rect01.h"

namespace tavrin {

// The part of the recording that is shown, in unit coordinates of the recording.
struct CropConfig {
    Rect01 rect01 = Rect01::full();

    template <class Self, class Visit>
    static void forEachField(Self& self, Visit&& visit) {
        visit("rect01", self.rect01);
    }
    TAVRIN_JSON_FIELDS(CropConfig)
    bool operator==(const CropConfig&) const = default;
};

}  // namespace tavrin
