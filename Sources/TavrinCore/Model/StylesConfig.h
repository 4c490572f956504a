#pragma once

#include <string>

#include "TavrinCore/Foundation/JSONFields.h"
#include "TavrinCore/Model/BackgroundConfig.h"

namespace tavrin {

// The screen inset drawn over the screen picture.
struct InsetConfig {
    double size = 0;
    double alpha = 0.5;
    std::string color = "#000000";

    template <class Self, class Visit>
    static void forEachField(Self& self, Visit&& visit) {
        visit("size", self.size);
        visit("alpha", self.alpha);
        visit("color", self.color);
    }
    TAVRIN_JSON_FIELDS(InsetConfig)
    bool operator==(const InsetConfig&) const = default;
};

// The shadow the screen picture casts onto the background.
struct ShadowConfig {
    double intensity = 0.3;
    double distance = 25;
    double angle = 45;
    double blur = 20;
    bool isDirectional = true;

    template <class Self, class Visit>
    static void forEachField(Self& self, Visit&& visit) {
        visit("intensity", self.intensity);
        visit("distance", self.distance);
        visit("angle", self.angle);
        visit("blur", self.blur);
        visit("isDirectional", self.isDirectional);
    }
    TAVRIN_JSON_FIELDS(ShadowConfig)
    bool operator==(const ShadowConfig&) const = default;
};

// The look of the stage around the recording (the "styles" object of the configuration).
struct StylesConfig {
    double screenBorderRadius = 16;
    double cameraBorderRadiusRatio01 = 0.15;
    InsetConfig screenInset;
    ShadowConfig shadow;
    BackgroundConfig background;

    template <class Self, class Visit>
    static void forEachField(Self& self, Visit&& visit) {
        visit("screenBorderRadius", self.screenBorderRadius);
        visit("cameraBorderRadiusRatio01", self.cameraBorderRadiusRatio01);
        visit("screenInset", self.screenInset);
        visit("shadow", self.shadow);
        visit("background", self.background);
    }
    TAVRIN_JSON_FIELDS(StylesConfig)
    bool operator==(const StylesConfig&) const = default;
};

}  // namespace tavrin
