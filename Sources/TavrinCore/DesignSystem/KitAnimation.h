#pragma once

#include "TavrinCore/Model/AnimationsConfig.h"

namespace tavrin {

// How a kit value moves to a new target: at once, along a timing curve (a cubic Bézier from (0, 0) to (1, 1)
// over a duration) or with a spring given by its response and damping fraction. Durations are seconds.
struct KitAnimation {
    enum class Kind { none, curve, spring };

    Kind kind = Kind::none;
    double duration = 0;
    double x1 = 0, y1 = 0, x2 = 1, y2 = 1;
    double response = 0;
    double dampingFraction = 1;

    static KitAnimation none() { return {}; }
    static KitAnimation curve(double x1, double y1, double x2, double y2, double duration);
    static KitAnimation easeOut(double duration) { return curve(0, 0, 0.58, 1, duration); }
    static KitAnimation easeInOut(double duration) { return curve(0.42, 0, 0.58, 1, duration); }
    static KitAnimation spring(double response, double dampingFraction);

    // The curve's progress 0...1 after the seconds (1 from the duration on, and for none and springs).
    double progress(double seconds) const;
    // The spring of unit mass with this response and damping fraction: stiffness (2π ÷ response)², damping
    // 4π × fraction ÷ response; free to overshoot.
    SpringConfig springConfig() const;

    bool operator==(const KitAnimation&) const = default;
};

// One animated number: where it is, where it is going and how.
class AnimatedValue {
public:
    AnimatedValue() = default;
    explicit AnimatedValue(double value) : value_(value), from_(value), target_(value) {}

    double value() const { return value_; }
    double target() const { return target_; }
    bool isMoving() const { return moving_; }

    // Starts moving toward the target; a spring keeps its velocity, so a moving value bends toward it.
    void animateTo(double target, const KitAnimation& animation);
    void jumpTo(double value);
    // Advances by seconds; gives whether the value is still moving.
    bool advance(double seconds);

private:
    double value_ = 0;
    double velocity_ = 0;
    double from_ = 0;
    double target_ = 0;
    double elapsed_ = 0;
    KitAnimation animation_;
    bool moving_ = false;
};

}  // namespace tavrin
