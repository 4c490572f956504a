#pragma once

#include <optional>
#include <string>
#include <vector>

#include "TavrinCore/Model/AnimationsConfig.h"

namespace tavrin {

// A named spring setting the animation panel offers; its name is its identity.
struct AnimationPreset {
    std::string name;
    std::string symbol;  // the icon shown with it
    std::string summary;
    std::optional<SpringConfig> spring;  // absent: follow the recorded path exactly

    const std::string& id() const { return name; }
    // Both absent, or both present with the same stiffness, damping and mass.
    bool matches(const std::optional<SpringConfig>& other) const;

    bool operator==(const AnimationPreset&) const = default;
};

// The spring presets for the screen's zoom and pan motion and for the cursor's smoothed path.
struct AnimationPresets {
    static constexpr SpringConfig screenFocused{250, 40, 2.25, true, 0.002};
    static constexpr SpringConfig screenSmooth{170, 50, 3, true, 0.002};
    static constexpr SpringConfig cursorSmooth{470, 70, 3, true, 0.002};
    static constexpr SpringConfig cursorMedium{340, 60, 3, true, 0.002};
    static constexpr SpringConfig cursorRapid{530, 40, 1, true, 0.002};

    static const std::vector<AnimationPreset>& screen();
    static const std::vector<AnimationPreset>& cursor();
};

}  // namespace tavrin
