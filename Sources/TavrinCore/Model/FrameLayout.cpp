#include "TavrinCore/Model/FrameLayout.h"

#include <cmath>
#include <vector>

#include "TavrinCore/Foundation/NumberText.h"
#include "TavrinCore/Model/OutputConfig.h"

namespace tavrin {

namespace {

// Halves away from zero.
double rounded(double value) { return std::round(value); }

}  // namespace

FrameLayout FrameLayout::make(Size content, const OutputConfig& output, double outputHeight) {
    const double w = content.width;
    const double h = content.height;
    const double height = outputHeight;
    const double p = output.paddingRatio01;
    FrameLayout layout;
    layout.unit = height / 1080;
    if (const auto ratio = parseRatio(output.aspectRatio)) {
        const double width = rounded(*ratio * height);
        layout.canvas = {width, height};
        const double pad = std::min(height, width) * p / (2 * p + 1);
        const double s = std::min((height - 2 * pad) / h, (width - 2 * pad) / w);
        layout.screen.size = {w * s, h * s};
        layout.screen.origin = {(width - w * s) / 2, (height - h * s) / 2};
        return layout;
    }
    const double pad = std::min(w, h) * p;
    const double totalW = w + 2 * pad;
    const double totalH = h + 2 * pad;
    layout.canvas = {rounded(totalW * height / totalH), height};
    const double s = height / totalH;
    layout.screen.size = {w * s, h * s};
    layout.screen.origin = {(layout.canvas.width - w * s) / 2, pad * s};
    return layout;
}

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
