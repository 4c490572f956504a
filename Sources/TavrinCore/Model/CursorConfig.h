#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "TavrinCore/Foundation/JSONFields.h"

namespace tavrin {

// The cursor artwork set and the variant chosen per cursor name.
struct CursorSet {
    std::string id = "macos-tahoe";
    std::optional<std::map<std::string, std::string>> variants = std::map<std::string, std::string>{};

    // The built-in set with no variant chosen.
    CursorSet() = default;
    explicit CursorSet(std::string id, std::optional<std::map<std::string, std::string>> variants = std::nullopt)
        : id(std::move(id)), variants(std::move(variants)) {}

    template <class Self, class Visit>
    static void forEachField(Self& self, Visit&& visit) {
        visit("id", self.id);
        visit("variants", self.variants);
    }
    TAVRIN_JSON_FIELDS(CursorSet)
    bool operator==(const CursorSet&) const = default;
};

// The effect drawn at each click.
struct ClickEffect {
    static constexpr std::string_view rippleType = "ripple";

    std::string type;
    std::optional<double> pullSize01;

    template <class Self, class Visit>
    static void forEachField(Self& self, Visit&& visit) {
        visit("type", self.type);
        visit("pullSize01", self.pullSize01);
    }
    TAVRIN_JSON_FIELDS(ClickEffect)
    bool operator==(const ClickEffect&) const = default;
};

// The cursor settings of a project (the "cursor" object of the configuration).
struct CursorConfig {
    // Texts of rotationMode. The settings write "directional"; "direction" means the same. Any other text tilts
    // like "velocity".
    static constexpr std::string_view velocityRotation = "velocity";
    static constexpr std::string_view directionalRotation = "directional";
    static constexpr std::string_view directionRotation = "direction";
    bool rotatesWithDirection() const {
        return rotationMode == directionalRotation || rotationMode == directionRotation;
    }

    bool hide = false;
    double size = 48;
    CursorSet set;
    std::string rotationMode = std::string(velocityRotation);
    double rotateOnXMovementRatio = 0.5;
    double baseRotation = 0;
    bool alwaysUseDefault = false;
    Nullable<double> hideNotMovingAfterMs;
    // Spelled without the h of threshold, in files and here.
    double removeShakeTreshold = 500;
    bool optimizeOriginalTypes = true;
    Nullable<ClickEffect> clickEffect;
    Nullable<double> loopPositionBeforeEndMs;
    double stopMovementInLastPartMs = 0;

    template <class Self, class Visit>
    static void forEachField(Self& self, Visit&& visit) {
        visit("hide", self.hide);
        visit("size", self.size);
        visit("set", self.set);
        visit("rotationMode", self.rotationMode);
        visit("rotateOnXMovementRatio", self.rotateOnXMovementRatio);
        visit("baseRotation", self.baseRotation);
        visit("alwaysUseDefault", self.alwaysUseDefault);
        visit("hideNotMovingAfterMs", self.hideNotMovingAfterMs);
        visit("removeShakeTreshold", self.removeShakeTreshold);
        visit("optimizeOriginalTypes", self.optimizeOriginalTypes);
        visit("clickEffect", self.clickEffect);
        visit("loopPositionBeforeEndMs", self.loopPositionBeforeEndMs);
        visit("stopMovementInLastPartMs", self.stopMovementInLastPartMs);
    }
    TAVRIN_JSON_FIELDS(CursorConfig)
    bool operator==(const CursorConfig&) const = default;
};

}  // namespace tavrin
