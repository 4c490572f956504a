#include "TavrinCore/Controls/SliderTrack.h"

#include <algorithm>
#include <cmath>

namespace tavrin {
namespace {

double clamp01(double x) {
    return std::clamp(x, 0.0, 1.0);
}

bool isStepped(std::optional<double> step) {
    return step && *step > 0;
}

// The number of the last whole step; the slack keeps a stop that decimal rounding would lose (0.3 ÷ 0.1).
double lastStop(SliderRange range, double step) {
    return std::floor((range.upper - range.lower) / step + 1e-9);
}

}  // namespace

double SliderTrack::travel() const {
    return std::max(0.0, width - 2 * knobInset);
}

double SliderTrack::knobX(double fraction) const {
    return clamp01(fraction) * travel() + knobInset;
}

double SliderTrack::fillWidth(double fraction) const {
    return clamp01(fraction) * travel() + 2 * knobInset;
}

double SliderTrack::fraction(double atX) const {
    const double t = travel();
    return t > 0 ? clamp01((atX - knobInset) / t) : 0;
}

double SliderTrack::fraction(double value, SliderRange range) {
    const double span = range.upper - range.lower;
    const double f = span > 0 ? (value - range.lower) / span : 0;
    return std::isnan(f) ? 0 : clamp01(f);
}

double SliderTrack::value(double atFraction, SliderRange range, std::optional<double> step) {
    if (std::isnan(atFraction)) {
        atFraction = 0;
    }
    return snapped(range.lower + clamp01(atFraction) * (range.upper - range.lower), range, step);
}

double SliderTrack::snapped(double value, SliderRange range, std::optional<double> step) {
    const double v = std::min(range.upper, std::max(range.lower, value));
    if (!isStepped(step)) {
        return v;
    }
    const double k = std::max(std::round((v - range.lower) / *step), 0.0);
    // The last stop computed in decimals may land a rounding error past the end (3 × 0.1 is 0.30000000000000004).
    return std::min(range.upper, std::min(lastStop(range, *step), k) * *step + range.lower);
}

std::vector<double> SliderTrack::stopFractions(SliderRange range, std::optional<double> step) {
    if (!isStepped(step)) {
        return {};
    }
    const double n = lastStop(range, *step);
    const double span = range.upper - range.lower;
    std::vector<double> fractions;
    for (double i = 0; i <= n; ++i) {
        fractions.push_back(span > 0 ? clamp01(((range.lower + i * *step) - range.lower) / span) : 0);
    }
    return fractions;
}

}  // namespace tavrin
