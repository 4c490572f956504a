#include "TavrinCore/Recording/TakeClock.h"

#include <cmath>
#include <cstdio>

namespace tavrin {

void TakeClock::reset() {
    elapsedBeforePause_ = 0;
    segmentStartMs_.reset();
}

void TakeClock::begin(double nowMs) {
    elapsedBeforePause_ = 0;
    segmentStartMs_ = nowMs;
}

void TakeClock::pause(double nowMs) {
    elapsedBeforePause_ = elapsedSeconds(nowMs);
    segmentStartMs_.reset();
}

void TakeClock::resume(double nowMs) { segmentStartMs_ = nowMs; }

double TakeClock::elapsedSeconds(double nowMs) const {
    return elapsedBeforePause_ + (segmentStartMs_ ? (nowMs - *segmentStartMs_) / 1000 : 0);
}

std::string TakeClock::format(double seconds) {
    const long long s = std::isfinite(seconds) ? static_cast<long long>(std::trunc(seconds)) : 0;
    const long long h = s / 3600;
    const long long m = (s % 3600) / 60;
    const long long r = s % 60;
    char text[48];
    if (s < 600) {
        std::snprintf(text, sizeof text, "%lld:%02lld", m, r);
    } else if (s < 3600) {
        std::snprintf(text, sizeof text, "%02lld:%02lld", m, r);
    } else if (s < 36000) {
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", h, m, r);
    } else {
        std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", h, m, r);
    }
    return text;
}

}  // namespace tavrin
