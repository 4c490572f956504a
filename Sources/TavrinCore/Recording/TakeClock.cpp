#include "TavrinCore/Recording/TakeClock.h"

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

}  // namespace tavrin
