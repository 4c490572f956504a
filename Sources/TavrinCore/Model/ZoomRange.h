#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "TavrinCore/Foundation/JSONFields.h"
#include "TavrinCore/Foundation/Point01.h"
#include "TavrinCore/Foundation/SourceRangeItem.h"

namespace tavrin {

// The look of the magnifying lens of a loupe zoom.
struct LoupeOptions {
    double radius01 = 0.35;
    double bevelRatio = 0.2;
    double chromaticAberration = 0.5;
    bool hasGlassOptics = true;

    // The values new loupe zooms start with.
    static LoupeOptions defaults() { return {}; }

    template <class Self, class Visit>
    static void forEachField(Self& self, Visit&& visit) {
        visit("radius01", self.radius01);
        visit("bevelRatio", self.bevelRatio);
        visit("chromaticAberration", self.chromaticAberration);
        visit("hasGlassOptics", self.hasGlassOptics);
    }
    TAVRIN_JSON_FIELDS(LoupeOptions)

    bool operator==(const LoupeOptions&) const = default;
};

// One item of a scene's zoom track: over a range of source time the view zooms in on the recording.
struct ZoomRange {
    // Texts of `type`; only "manual" is tested, every other text is an automatic zoom.
    static constexpr std::string_view manualType = "manual";
    static constexpr std::string_view followClickGroupsType = "follow-click-groups";
    // Texts of `presentation`; only "loupe" is tested, absent and every other text is a screen zoom.
    static constexpr std::string_view screenPresentation = "screen";
    static constexpr std::string_view loupePresentation = "loupe";

    std::string id;
    double zoom = 1;
    std::string type;
    Point01 manualTargetPoint;
    bool isDisabled = false;
    double sourceStartMs = 0;
    double sourceEndMs = 0;
    bool hasInstantAnimation = false;
    std::optional<std::string> presentation;
    std::optional<LoupeOptions> loupeOptions;

    bool isLoupe() const { return presentation == loupePresentation; }
    bool isManual() const { return type == manualType; }

    template <class Self, class Visit>
    static void forEachField(Self& self, Visit&& visit) {
        visit("id", self.id);
        visit("zoom", self.zoom);
        visit("type", self.type);
        visit("manualTargetPoint", self.manualTargetPoint);
        visit("isDisabled", self.isDisabled);
        visit("sourceStartMs", self.sourceStartMs);
        visit("sourceEndMs", self.sourceEndMs);
        visit("hasInstantAnimation", self.hasInstantAnimation);
        visit("presentation", self.presentation);
        visit("loupeOptions", self.loupeOptions);
    }
    TAVRIN_JSON_FIELDS(ZoomRange)

    bool operator==(const ZoomRange&) const = default;
};

static_assert(SourceRangeItem<ZoomRange>);

}  // namespace tavrin
