#pragma once

#include <optional>
#include <vector>

namespace tavrin {

// A closed range of slider values; lower is never above upper.
struct SliderRange {
    double lower = 0;
    double upper = 1;
    bool operator==(const SliderRange&) const = default;
};

// Maps between a slider's values, fractions of its track and positions on it. A step that is absent, 0 or negative
// means a continuous slider.
struct SliderTrack {
    double width = 0;      // the whole track, in points
    double knobInset = 0;  // from each end of the track to the knob's centre at that end

    double travel() const;
    double knobX(double fraction) const;
    // The fill always covers the knob, also at fraction 0.
    double fillWidth(double fraction) const;
    double fraction(double atX) const;

    static double fraction(double value, SliderRange range);
    static double value(double atFraction, SliderRange range, std::optional<double> step);
    // Clamped to the range and, with a step, to a whole number of steps above the lower bound that does not pass
    // the last whole step.
    static double snapped(double value, SliderRange range, std::optional<double> step);
    // The track fractions of the step stops, for tick marks.
    static std::vector<double> stopFractions(SliderRange range, std::optional<double> step);

    bool operator==(const SliderTrack&) const = default;
};

}  // namespace tavrin
