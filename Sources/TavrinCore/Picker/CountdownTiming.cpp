#include "TavrinCore/Picker/CountdownTiming.h"

#include <algorithm>
#include <cmath>

namespace tavrin::CountdownTiming {

int secondsLeft(const std::optional<double>& endMs, double nowMs) {
    if (!endMs) {
        return 0;
    }
    return std::max(0, static_cast<int>(std::ceil((*endMs - nowMs) / 1000)));
}

double fractionLeft(const std::optional<double>& endMs, int totalSeconds, double nowMs) {
    if (!endMs || totalSeconds <= 0) {
        return 0;
    }
    return std::max(0.0, *endMs - nowMs) / 1000 / totalSeconds;
}

double wakeMs(double endMs, int shown) {
    return endMs - (shown - 1) * 1000.0;
}

}  // namespace tavrin::CountdownTiming
