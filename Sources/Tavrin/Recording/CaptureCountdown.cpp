#include "Tavrin/Recording/CaptureCountdown.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "TavrinCore/Picker/CountdownTiming.h"

namespace tavrin {

CaptureCountdown::CaptureCountdown() {
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &CaptureCountdown::tick);
}

double CaptureCountdown::nowMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

void CaptureCountdown::start(int seconds, std::function<void()> onFinish, std::function<void(int)> onTick) {
    clear();
    total_ = seconds;
    endMs_ = nowMs() + seconds * 1000.0;
    onFinish_ = std::move(onFinish);
    onTick_ = std::move(onTick);
    Q_EMIT changed();
    if (seconds < 1) {
        // Finishes on the next turn of the event loop, without a tick.
        shown_ = 0;
        timer_.start(0);
        return;
    }
    shown_ = seconds;
    setRemaining(shown_);
    if (onTick_) {
        onTick_(shown_);
    }
    timer_.start(std::max(0, int(std::ceil(CountdownTiming::wakeMs(*endMs_, shown_) - nowMs()))));
}

void CaptureCountdown::tick() {
    if (shown_ < 2) {
        finish();
        return;
    }
    --shown_;
    setRemaining(shown_);
    if (onTick_) {
        onTick_(shown_);
    }
    timer_.start(std::max(0, int(std::ceil(CountdownTiming::wakeMs(*endMs_, shown_) - nowMs()))));
}

void CaptureCountdown::finish() {
    std::function<void()> handler = std::move(onFinish_);
    clear();
    if (handler) {
        handler();
    }
}

void CaptureCountdown::clear() {
    timer_.stop();
    onFinish_ = nullptr;
    onTick_ = nullptr;
    const bool hadEnd = endMs_.has_value();
    endMs_.reset();
    setRemaining(0);
    if (hadEnd) {
        Q_EMIT changed();
    }
}

void CaptureCountdown::setRemaining(int value) {
    if (remaining_ == value) {
        return;
    }
    remaining_ = value;
    Q_EMIT changed();
}

int CaptureCountdown::secondsLeft(double now) const {
    return CountdownTiming::secondsLeft(endMs_, now);
}

double CaptureCountdown::fractionLeft(double now) const {
    return CountdownTiming::fractionLeft(endMs_, total_, now);
}

}  // namespace tavrin
