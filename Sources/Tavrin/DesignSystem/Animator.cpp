#include "Tavrin/DesignSystem/Animator.h"

#include <set>

namespace tavrin {

namespace {

struct Registry {
    std::set<Animator*> live;
    bool testClock = false;
    double testTime = 0;
};

Registry& registry() {
    static Registry r;
    return r;
}

}  // namespace

Animator::Animator(QObject* parent) : QObject(parent) {
    registry().live.insert(this);
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(16);
    connect(&timer_, &QTimer::timeout, this, [this] {
        const double seconds = double(clock_.restart()) / 1000;
        tick(seconds);
    });
}

Animator::~Animator() {
    registry().live.erase(this);
}

double Animator::value(int channel) const {
    const auto it = channels_.find(channel);
    return it == channels_.end() ? 0 : it->second.value();
}

double Animator::target(int channel) const {
    const auto it = channels_.find(channel);
    return it == channels_.end() ? 0 : it->second.target();
}

void Animator::set(int channel, double value) {
    channels_[channel].jumpTo(value);
    Q_EMIT changed();
}

void Animator::animate(int channel, double target, const KitAnimation& animation) {
    AnimatedValue& v = channels_[channel];
    if (v.target() == target && (v.isMoving() || v.value() == target)) {
        return;
    }
    v.animateTo(target, animation);
    if (v.isMoving()) {
        startFrames();
    }
    Q_EMIT changed();
}

void Animator::runContinuously(std::function<void(double)> onFrame) {
    continuous_ = std::move(onFrame);
    startFrames();
}

bool Animator::isAnimating() const {
    if (continuous_) {
        return true;
    }
    for (const auto& [channel, v] : channels_) {
        if (v.isMoving()) {
            return true;
        }
    }
    return false;
}

void Animator::useTestClock(bool test) {
    registry().testClock = test;
    for (Animator* animator : registry().live) {
        animator->timer_.stop();
        if (!test && animator->isAnimating()) {
            animator->startFrames();
        }
    }
}

bool Animator::usesTestClock() {
    return registry().testClock;
}

double Animator::now() {
    if (registry().testClock) {
        return registry().testTime;
    }
    static QElapsedTimer monotonic = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return double(monotonic.nsecsElapsed()) / 1e9;
}

void Animator::advanceAll(double seconds) {
    registry().testTime += seconds;
    const std::set<Animator*> live = registry().live;
    for (Animator* animator : live) {
        if (registry().live.count(animator) != 0 && animator->isAnimating()) {
            animator->tick(seconds);
        }
    }
}

void Animator::startFrames() {
    if (registry().testClock || timer_.isActive()) {
        return;
    }
    clock_.start();
    timer_.start();
}

void Animator::tick(double seconds) {
    bool moving = bool(continuous_);
    if (continuous_) {
        continuous_(seconds);
    }
    for (auto& [channel, v] : channels_) {
        moving = v.advance(seconds) || moving;
    }
    if (!moving) {
        timer_.stop();
    }
    Q_EMIT changed();
}

}  // namespace tavrin
