#pragma once

#include <string>
#include <string_view>

#include "TavrinCore/Foundation/JSONCoding.h"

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

    static OutputConfig decode(const JSONDecoder& decoder);
    JSONTree encode() const;

    bool operator==(const OutputConfig&) const = default;
};

}  // namespace tavrin
