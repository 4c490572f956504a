#include "TavrinCore/Model/SplitTool.h"

#include <algorithm>
#include <cmath>

namespace tavrin {

double SplitTool::cutOutputMs(double pointerMs, double playheadMs) {
    return std::abs(pointerMs - playheadMs) < playheadSnapMs ? playheadMs : pointerMs;
}

double SplitTool::openOffset(double t) {
    if (t > 0 && t < openDuration) {
        return std::sin(12.8 * t) * 7.5 * std::exp(-9.6 * t);
    }
    return 0;
}

double SplitTool::flashOpacity(double t) {
    if (t > 0 && t < 0.2) {
        return 0.6 * (1 - std::abs(t - 0.1) / 0.1);
    }
    return 0;
}

double SplitTool::cueScale(double t, double position) {
    const double delay = position <= 0 ? 0 : std::min(1.0, position) * cueStaggerSpan;
    const double u = (t - delay) / 0.22;
    if (!(u > 0 && u < 1)) {
        return 1;
    }
    if (u <= 0.35) {
        return 1 - 0.08 * (1 - std::pow(1 - u / 0.35, 3));
    }
    return 0.92 + 0.08 * (1 - std::pow(1 - (u - 0.35) / 0.65, 3));
}

}  // namespace tavrin
