#pragma once

#include <optional>

#include "TavrinCore/Foundation/JSONFields.h"

namespace tavrin {

// How the camera picture is shaped and treated (the "camera" object of the configuration).
struct CameraConfig {
    double aspectRatio = 1;
    bool hide = false;
    bool mirror = false;
    std::optional<bool> enableFaceTracking;

    bool faceTracking() const { return enableFaceTracking.value_or(false); }
    void setFaceTracking(bool on) { enableFaceTracking = on; }

    template <class Self, class Visit>
    static void forEachField(Self& self, Visit&& visit) {
        visit("aspectRatio", self.aspectRatio);
        visit("hide", self.hide);
        visit("mirror", self.mirror);
        visit("enableFaceTracking", self.enableFaceTracking);
    }
    TAVRIN_JSON_FIELDS(CameraConfig)
    bool operator==(const CameraConfig&) const = default;
};

}  // namespace tavrin
