#pragma once

#include "TavrinCore/Foundation/JSONFields.h"

namespace tavrin {

// The zoom option of a project (the "zooms" object of the configuration).
struct ZoomsConfig {
    // Zoom animations start before the zoom range begins.
    bool startAnimationEarly = false;

    template <class Self, class Visit>
    static void forEachField(Self& self, Visit&& visit) {
        visit("startAnimationEarly", self.startAnimationEarly);
    }
    TAVRIN_JSON_FIELDS(ZoomsConfig)
    bool operator==(const ZoomsConfig&) const = default;
};

}  // namespace tavrin
