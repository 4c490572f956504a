#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <functional>
#include <map>

#include "TavrinCore/DesignSystem/KitAnimation.h"

namespace tavrin {

// Animated numbers of one view, by channel, moved by the kit's curves and springs. Frames tick from a 60 Hz
// timer while something moves; under the test clock they tick only when the test advances time.
class Animator : public QObject {
    Q_OBJECT

public:
    explicit Animator(QObject* parent = nullptr);
    ~Animator() override;

    double value(int channel) const;
    double target(int channel) const;
    void set(int channel, double value);
    void animate(int channel, double target, const KitAnimation& animation);
    bool isAnimating() const;
    // Keeps frames ticking for as long as the animator lives, calling onFrame with each frame's seconds.
    void runContinuously(std::function<void(double)> onFrame);

    // The test clock: timers stop and time passes only through advanceAll.
    static void useTestClock(bool test);
    static bool usesTestClock();
    static void advanceAll(double seconds);
    // Seconds on a monotonic clock; under the test clock, the test time advanced so far.
    static double now();

Q_SIGNALS:
    void changed();

private:
    void tick(double seconds);
    void startFrames();

    std::map<int, AnimatedValue> channels_;
    std::function<void(double)> continuous_;
    QTimer timer_;
    QElapsedTimer clock_;
};

}  // namespace tavrin
