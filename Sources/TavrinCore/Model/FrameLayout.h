#pragma once

#include <optional>
#include <string_view>

#include "TavrinCore/Foundation/Geometry.h"

namespace tavrin {

struct OutputConfig;

// The output canvas of a frame and where the recording sits on it at rest. Rects are top-down canvas pixels; one
// stage unit is canvas.height / 1080 pixels, and every size the configuration gives at 1080p is multiplied by unit.
struct FrameLayout {
    Size canvas;
    Rect screen;
    double unit = 1;

    // For content of the given size (only its aspect matters): the output's aspect ratio and padding at the given
    // canvas height. A ratio that does not parse (or is not positive) lets the canvas follow the content.
    static FrameLayout make(Size content, const OutputConfig& output, double outputHeight);

    // The output aspect-ratio text as width ÷ height: a positive number ("1.5"), or two numbers around a colon
    // ("16:9"; pieces between colons that are not numbers are skipped); none for "auto", for more or fewer than
    // two numbers and for a ratio that is not positive.
    static std::optional<double> parseRatio(std::string_view text);

    bool operator==(const FrameLayout&) const = default;
};

}  // namespace tavrin
