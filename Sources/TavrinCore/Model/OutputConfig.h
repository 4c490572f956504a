#pragma once

#include <string>
#include <string_view>

#include "TavrinCore/Foundation/JSONFields.h"

namespace tavrin {

// The shape and padding of the output frame (the "output" object of the configuration).
struct OutputConfig {
    static constexpr std::string_view autoAspectRatio = "auto";

    // "auto" (the shape follows the recording) or a width ÷ height ratio as number text; stored as a JSON
    // number whenever the text is one, as a string otherwise.
    std::string aspectRatio = std::string(autoAspectRatio);
    double paddingRatio01 = 0.1;
    // Keep empty area beyond the recording out of zoomed views.
    bool avoidEmptyZoomArea = false;

    // The aspect ratio's text: a JSON number reads as its number text, and number text is written as a number.
    struct AspectRatioCoding {
        std::string decode(const JSONDecoder& decoder) const;
        JSONTree encode(const std::string& text) const;
    };

    template <class Self, class Visit>
    static void forEachField(Self& self, Visit&& visit) {
        visit("aspectRatio", self.aspectRatio, jsonfields::as<AspectRatioCoding>());
        visit("paddingRatio01", self.paddingRatio01);
        visit("avoidEmptyZoomArea", self.avoidEmptyZoomArea);
    }
    TAVRIN_JSON_FIELDS(OutputConfig)

    bool operator==(const OutputConfig&) const = default;
};

}  // namespace tavrin
