#include "TavrinCore/Render/FrameLayout.h"

#include <cmath>
#include <vector>

#include "TavrinCore/Model/NumberText.h"

namespace tavrin {

std::optional<double> FrameLayout::parseRatio(std::string_view text) {
    if (const auto whole = NumberText::parse(text)) {
        if (*whole > 0) {
            return whole;
        }
        return std::nullopt;
    }
    const std::vector<double> numbers = NumberText::colonSeparatedNumbers(text);
    if (numbers.size() != 2 || !(numbers[1] > 0)) {
        return std::nullopt;
    }
    // A first number of zero or below would give a frame without width; such a text counts as no ratio.
    const double ratio = numbers[0] / numbers[1];
    if (!(ratio > 0) || !std::isfinite(ratio)) {
        return std::nullopt;
    }
    return ratio;
}

}  // namespace tavrin
