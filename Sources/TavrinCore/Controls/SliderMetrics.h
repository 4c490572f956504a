#pragma once

#include "TavrinCore/Foundation/Geometry.h"

namespace tavrin {

// The control sizes a slider comes in.
enum class SliderSize { mini, small, regular };

// The text style of a slider's title, value and value entry.
enum class SliderFont { subheadline, callout, body };

// The size set of one slider bar and the parts drawn on it.
struct SliderMetrics {
    double height = 28;
    double cornerRadius = 8;
    SliderFont font = SliderFont::body;
    double textPadding = 14;

    static SliderMetrics forSize(SliderSize size);

    // How far the knob's centre stays from either end of the travel.
    double knobInset() const;
    // The knob while dragged, while highlighted and at rest.
    Size lensSize() const;
    Size pillSize() const;
    Size lineSize() const;
    double tickHeight() const;
    double dividerHeight() const;

    bool operator==(const SliderMetrics&) const = default;
};

// Which of its three looks the knob shows.
enum class SliderKnobLook { line, pill, lens };
SliderKnobLook sliderKnobLook(bool isDragging, bool isHighlighted);

}  // namespace tavrin
