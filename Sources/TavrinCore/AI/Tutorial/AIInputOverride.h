#pragma once

#include <optional>

#include "TavrinCore/Foundation/JSONFields.h"

namespace tavrin {

// The agent's choice of camera, microphone and Tavrin's own windows for a take; absent keeps the recording bar's.
struct AIInputOverride {
    std::optional<bool> camera;
    std::optional<bool> microphone;
    std::optional<bool> tavrinWindows;

    bool cameraOr(bool bar) const { return camera.value_or(bar); }
    bool microphoneOr(bool bar) const { return microphone.value_or(bar); }
    bool tavrinWindowsOr(bool bar) const { return tavrinWindows.value_or(bar); }
    bool isEmpty() const { return !camera && !microphone && !tavrinWindows; }

    template <class Self, class Visit>
    static void forEachField(Self& self, Visit&& visit) {
        visit("camera", self.camera);
        visit("microphone", self.microphone);
        visit("tavrinWindows", self.tavrinWindows);
    }
    TAVRIN_JSON_FIELDS(AIInputOverride)
    bool operator==(const AIInputOverride&) const = default;
};

}  // namespace tavrin
