#pragma once

#include <optional>

namespace tavrin {

// An AI client's choice of inputs for one take; a field that is absent leaves the choice to the user's setting.
struct AIInputOverride {
    std::optional<bool> camera;
    std::optional<bool> microphone;
    // Tavrin's own windows in the recording.
    std::optional<bool> tavrinWindows;

    bool isEmpty() const { return !camera && !microphone && !tavrinWindows; }
    bool operator==(const AIInputOverride&) const = default;
};

}  // namespace tavrin
