#include "TavrinCore/Model/AnimationPresets.h"

namespace tavrin {

bool AnimationPreset::matches(const std::optional<SpringConfig>& other) const {
    if (!spring || !other) {
        return !spring && !other;
    }
    return spring->stiffness == other->stiffness && spring->damping == other->damping && spring->mass == other->mass;
}

const std::vector<AnimationPreset>& AnimationPresets::screen() {
    static const std::vector<AnimationPreset> presets = {
        {"Focused", "target", "Settles quickly, so content is easy to follow and read.", screenFocused},
        {"Smooth", "point.topleft.down.to.point.bottomright.curvepath",
         "Slower and more fluid. Good for creative content that isn't about reading.", screenSmooth},
    };
    return presets;
}

const std::vector<AnimationPreset>& AnimationPresets::cursor() {
    static const std::vector<AnimationPreset> presets = {
        {"Smooth", "cursorarrow.click.2", "Glides between positions.", cursorSmooth},
        {"Medium", "cursorarrow.click", "Smoothed, but stays close to your hand.", cursorMedium},
        {"Rapid", "cursorarrow.motionlines", "Snaps quickly to each position.", cursorRapid},
        {"None", "cursorarrow", "Follows the recorded path exactly.", std::nullopt},
    };
    return presets;
}

}  // namespace tavrin
