#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "TavrinCore/Controls/SliderTrack.h"

namespace tavrin {

// Reads a value typed over a slider's label, in the units the label shows.
struct SliderValueEntry {
    // The label text of a slider value.
    using Display = std::function<std::string(double)>;

    // The first number written in the text: ASCII digits, "." or "," as the decimal point, a leading "-" or "−".
    static std::optional<double> number(std::string_view text);
    // The typed number mapped from the label's numbers at both ends of the range onto the range, then snapped.
    static std::optional<double> value(std::string_view typed, const Display& display, SliderRange range,
                                       std::optional<double> step);
    // Whether the labels at both ends hold different numbers, so typed values can be mapped back.
    static bool isEditable(const Display& display, SliderRange range);
};

}  // namespace tavrin
