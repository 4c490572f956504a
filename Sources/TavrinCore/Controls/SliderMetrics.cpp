#include "TavrinCore/Controls/SliderMetrics.h"

#include <algorithm>
#include <cmath>

namespace tavrin {

SliderMetrics SliderMetrics::forSize(SliderSize size) {
    switch (size) {
        case SliderSize::mini:
            return {18, 5, SliderFont::subheadline, 10};
        case SliderSize::small:
            return {24, 7, SliderFont::callout, 12};
        case SliderSize::regular:
            break;
    }
    return {28, 8, SliderFont::body, 14};
}

// std::round rounds halves away from zero.
double SliderMetrics::knobInset() const {
    return std::round(std::round(height * 0.5) * 0.5 + 1.5);
}

Size SliderMetrics::lensSize() const {
    return {std::round(0.5 * height), height + 4};
}

Size SliderMetrics::pillSize() const {
    return {std::round(0.32 * height), std::round(0.68 * height)};
}

Size SliderMetrics::lineSize() const {
    return {2, std::round(0.5 * height)};
}

double SliderMetrics::tickHeight() const {
    return std::max(std::round(0.2 * height), 3.0);
}

double SliderMetrics::dividerHeight() const {
    return std::round(height * 0.55);
}

SliderKnobLook sliderKnobLook(bool isDragging, bool isHighlighted) {
    return isDragging ? SliderKnobLook::lens : isHighlighted ? SliderKnobLook::pill : SliderKnobLook::line;
}

}  // namespace tavrin
