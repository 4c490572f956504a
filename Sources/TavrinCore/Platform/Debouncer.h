#pragma once

#include <chrono>
#include <functional>
#include <memory>

class QSocketNotifier;

namespace tavrin {

// Runs the last of a burst of scheduled actions once `delay` has passed without a newer one. Made and used on the
// main thread of a running Qt application, where its actions run. The wait is measured on the boot-time clock,
// which keeps counting while the computer sleeps.
class Debouncer {
public:
    using Action = std::function<void()>;

    explicit Debouncer(std::chrono::milliseconds delay);
    ~Debouncer();
    Debouncer(const Debouncer&) = delete;
    Debouncer& operator=(const Debouncer&) = delete;

    std::chrono::milliseconds delay() const { return delay_; }

    // Replaces the waiting action, dropping the old one unrun, and restarts the wait.
    void schedule(Action action);
    // Runs the waiting action now; the wait is cancelled first, so the action may schedule again.
    void flush();
    // Drops the waiting action without running it.
    void cancel();
    bool isPending() const { return static_cast<bool>(action_); }

private:
    void arm();
    void disarm();
    void timerFired();

    std::chrono::milliseconds delay_;
    int timerFD_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
    Action action_;
};

}  // namespace tavrin
