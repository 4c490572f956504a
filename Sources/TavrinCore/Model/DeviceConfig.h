#pragma once

#include <string>

#include "TavrinCore/Foundation/JSONFields.h"

namespace tavrin {

// The device frame around the recording (the "device" object of the configuration).
struct DeviceConfig {
    bool enableMockup = true;
    // Absent: a frame that fits the recording's shape is picked.
    Nullable<std::string> frameKey;

    template <class Self, class Visit>
    static void forEachField(Self& self, Visit&& visit) {
        visit("enableMockup", self.enableMockup);
        visit("frameKey", self.frameKey);
    }
    TAVRIN_JSON_FIELDS(DeviceConfig)
    bool operator==(const DeviceConfig&) const = default;
};

}  // namespace tavrin
