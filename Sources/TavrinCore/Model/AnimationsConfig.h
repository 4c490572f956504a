#pragma once

#include "TavrinCore/Foundation/JSONFields.h"

namespace tavrin {

struct SpringConfig {
    double stiffness = 125;
    double damping = 12;
    double mass = 1.5;
    // Stop at the target instead of overshooting it.
    bool clamp = true;
    // The motion counts as settled once it is this close.
    double precision = 0.002;

    // The glide of timeline motion (masks, zooms).
    static constexpr SpringConfig timelineDefault() { return {125, 12, 1.5, true, 0.002}; }
    // Mass 0: the value jumps to its target at the next step.
    static constexpr SpringConfig instant() { return {1, 1, 0, true, 0.002}; }

    template <class Self, class Visit>
    static void forEachField(Self& self, Visit&& visit) {
        visit("stiffness", self.stiffness);
        visit("damping", self.damping);
        visit("mass", self.mass);
        visit("clamp", self.clamp);
        visit("precision", self.precision);
    }
    TAVRIN_JSON_FIELDS(SpringConfig)
    bool operator==(const SpringConfig&) const = default;

    // 1.5 times stiffer; unchanged when the stiffness or the mass is 0.
    constexpr SpringConfig loupeVariant() const {
        if (stiffness == 0 || mass == 0) {
            return *this;
        }
        SpringConfig stiffer = *this;
        stiffer.stiffness *= 1.5;
        return stiffer;
    }
    // The stiffness, damping and mass of other, with this clamp and precision.
    constexpr SpringConfig merging(const SpringConfig& other) const {
        return SpringConfig{other.stiffness, other.damping, other.mass, clamp, precision};
    }
};

// The motion springs and motion blur of a project (the "animations" object of the configuration).
struct AnimationsConfig {
    // Absent: the cursor follows without a spring.
    Nullable<SpringConfig> mouseMovementSpring = SpringConfig{};
    SpringConfig screenMovementSpring;
    // Above 0 turns motion blur on.
    double motionBlurAmount = 1;

    template <class Self, class Visit>
    static void forEachField(Self& self, Visit&& visit) {
        visit("mouseMovementSpring", self.mouseMovementSpring);
        visit("screenMovementSpring", self.screenMovementSpring);
        visit("motionBlurAmount", self.motionBlurAmount);
    }
    TAVRIN_JSON_FIELDS(AnimationsConfig)
    bool operator==(const AnimationsConfig&) const = default;
};

}  // namespace tavrin
