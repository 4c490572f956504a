#include "TavrinCore/Controls/FillSliderRules.h"

#include <algorithm>
#include <cmath>

namespace tavrin::FillSliderRules {

double knobX(double value, SliderRange range, const SliderTrack& track) {
    const double f = SliderTrack::fraction(value, range);
    return track.knobX(std::isfinite(f) ? f : 0);
}

double dragValue(double x, const SliderTrack& track, SliderRange range, std::optional<double> step) {
    return SliderTrack::value(std::isfinite(x) ? track.fraction(x) : 0, range, step);
}

std::vector<double> tickXs(SliderRange range, std::optional<double> step, const SliderTrack& track, double knobX,
                           double minimumX) {
    std::vector<double> xs;
    for (const double f : SliderTrack::stopFractions(range, step)) {
        const double x = track.knobX(f);
        if (x > minimumX && std::abs(x - knobX) > 3) {
            xs.push_back(x);
        }
    }
    return xs;
}

bool canEnter(bool allowsValueEntry, bool isEnabled, const SliderValueEntry::Display* format, SliderRange range) {
    return allowsValueEntry && isEnabled && format != nullptr && *format &&
           SliderValueEntry::isEditable(*format, range);
}

SliderRange steppedRange(int steps) {
    return {0, double(std::max(steps - 1, 0))};
}

int steppedIndex(double position) {
    return std::isfinite(position) ? int(std::lround(position)) : 0;
}

bool canReset(double value, double defaultValue) {
    return !(std::abs(value - defaultValue) <= 0.000001);
}

}  // namespace tavrin::FillSliderRules
