#pragma once

#include <optional>
#include <vector>

#include "TavrinCore/Controls/SliderTrack.h"
#include "TavrinCore/Controls/SliderValueEntry.h"

namespace tavrin {

// What a fill slider computes from its value, range, step and the width of its travel.
namespace FillSliderRules {

// The knob's centre along the travel; a value that is not a number sits at the start.
double knobX(double value, SliderRange range, const SliderTrack& track);
// The value a press or drag at x of the travel gives: the fraction's point in the range, snapped to the step.
double dragValue(double x, const SliderTrack& track, SliderRange range, std::optional<double> step);
// The tick centres: the step stops, leaving out those not past `minimumX` (the title) and those within 3 points
// of the knob.
std::vector<double> tickXs(SliderRange range, std::optional<double> step, const SliderTrack& track, double knobX,
                           double minimumX);
// Whether a click on the value cell opens typing.
bool canEnter(bool allowsValueEntry, bool isEnabled, const SliderValueEntry::Display* format, SliderRange range);

// A stepped slider: its range over `steps` positions and the index of a position (halves away from zero).
SliderRange steppedRange(int steps);
int steppedIndex(double position);

// A studio slider's reset button is enabled while the value is more than a millionth away from the default.
bool canReset(double value, double defaultValue);

}  // namespace FillSliderRules

}  // namespace tavrin
