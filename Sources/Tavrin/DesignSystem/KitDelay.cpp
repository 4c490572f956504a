#include "Tavrin/DesignSystem/KitDelay.h"

#include "Tavrin/DesignSystem/Animator.h"

namespace tavrin {

KitDelay::KitDelay(QObject* parent) : QObject(parent), testClock_(std::make_unique<Animator>()) {
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &KitDelay::fire);
}

KitDelay::~KitDelay() = default;

void KitDelay::start(double seconds, std::function<void()> action) {
    cancel();
    action_ = std::move(action);
    seconds_ = seconds;
    elapsed_ = 0;
    if (!Animator::usesTestClock()) {
        timer_.start(int(seconds * 1000 + 0.5));
        return;
    }
    // A private animator's frames count the test time; the action runs after the frame, never inside it.
    const int generation = generation_;
    testClock_->runContinuously([this, generation](double dt) {
        if (generation != generation_ || elapsed_ >= seconds_) {
            return;
        }
        elapsed_ += dt;
        if (elapsed_ + 1e-9 >= seconds_) {
            elapsed_ = seconds_;
            QMetaObject::invokeMethod(
                this,
                [this, generation] {
                    if (generation == generation_) {
                        fire();
                    }
                },
                Qt::QueuedConnection);
        }
    });
}

void KitDelay::cancel() {
    ++generation_;
    timer_.stop();
    action_ = nullptr;
    testClock_->runContinuously({});
}

void KitDelay::fire() {
    std::function<void()> action = std::move(action_);
    cancel();
    if (action) {
        action();
    }
}

}  // namespace tavrin
