#pragma once

#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>

namespace tavrin {

class Animator;

// One cancellable delayed action on the main thread. Under the animators' test clock the delay passes with the
// test time, so tests step through it without waiting.
class KitDelay : public QObject {
    Q_OBJECT

public:
    explicit KitDelay(QObject* parent = nullptr);
    ~KitDelay() override;

    // Replaces any pending action.
    void start(double seconds, std::function<void()> action);
    void cancel();
    bool isPending() const { return bool(action_); }

private:
    void fire();

    std::function<void()> action_;
    QTimer timer_;
    std::unique_ptr<Animator> testClock_;
    double elapsed_ = 0;
    double seconds_ = 0;
    int generation_ = 0;
};

}  // namespace tavrin
