#pragma once

#include <optional>
#include <string_view>

namespace tavrin {

struct FrameLayout {
    // The output aspect-ratio text as width ÷ height: a positive number ("1.5"), or two numbers around a colon
    // ("16:9"; pieces between colons that are not numbers are skipped); none for "auto", for more or fewer than
    // two numbers and for a ratio that is not positive.
    static std::optional<double> parseRatio(std::string_view text);
};

}  // namespace tavrin
