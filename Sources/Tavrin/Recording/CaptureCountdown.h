#pragma once

#include <QObject>
#include <QTimer>

#include <functional>
#include <optional>

namespace tavrin {

// Counts whole seconds down before a capture. Every tick is scheduled against one end time, so a late tick
// does not delay the next; at the end the countdown returns to idle and then calls the finish handler once,
// unless it was cleared or started again first. Times are milliseconds on the monotonic clock. Main thread.
class CaptureCountdown : public QObject {
    Q_OBJECT

public:
    CaptureCountdown();

    // Starts a countdown of the seconds, replacing a running one (whose handler is dropped unheard). onTick
    // gets N, N − 1, ..., 1.
    void start(int seconds, std::function<void()> onFinish, std::function<void(int)> onTick = {});
    // Stops without calling the handler.
    void clear();

    int total() const { return total_; }
    int remaining() const { return remaining_; }
    const std::optional<double>& endMs() const { return endMs_; }
    bool isRunning() const { return endMs_.has_value(); }
    int secondsLeft(double nowMs) const;
    double fractionLeft(double nowMs) const;
    int secondsLeftNow() const { return secondsLeft(nowMs()); }
    double fractionLeftNow() const { return fractionLeft(nowMs()); }

    // The monotonic clock in milliseconds.
    static double nowMs();

Q_SIGNALS:
    // total, remaining or the end time changed.
    void changed();

private:
    void tick();
    void finish();
    void setRemaining(int value);

    int total_ = 0;
    int remaining_ = 0;
    std::optional<double> endMs_;
    int shown_ = 0;
    QTimer timer_;
    std::function<void()> onFinish_;
    std::function<void(int)> onTick_;
};

}  // namespace tavrin
