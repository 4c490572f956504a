#include "TavrinCore/DesignSystem/KitAnimation.h"

#include <cmath>
#include <numbers>

#include "TavrinCore/Motion/Spring1D.h"

namespace tavrin {

namespace {

double bezier(double t, double p1, double p2) {
    const double u = 1 - t;
    return 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t;
}

double bezierSlope(double t, double p1, double p2) {
    const double u = 1 - t;
    return 3 * u * u * p1 + 6 * u * t * (p2 - p1) + 3 * t * t * (1 - p2);
}

}  // namespace

KitAnimation KitAnimation::curve(double x1, double y1, double x2, double y2, double duration) {
    KitAnimation a;
    a.kind = Kind::curve;
    a.x1 = x1;
    a.y1 = y1;
    a.x2 = x2;
    a.y2 = y2;
    a.duration = duration;
    return a;
}

KitAnimation KitAnimation::spring(double response, double dampingFraction) {
    KitAnimation a;
    a.kind = Kind::spring;
    a.response = response;
    a.dampingFraction = dampingFraction;
    return a;
}

double KitAnimation::progress(double seconds) const {
    if (kind != Kind::curve || !(duration > 0) || !(seconds < duration)) {
        return 1;
    }
    if (!(seconds > 0)) {
        return 0;
    }
    const double x = seconds / duration;
    // Newton's method on x(t), then bisection where the slope gives out.
    double t = x;
    for (int i = 0; i < 8; ++i) {
        const double error = bezier(t, x1, x2) - x;
        const double slope = bezierSlope(t, x1, x2);
        if (std::abs(error) < 1e-9 || std::abs(slope) < 1e-6) {
            break;
        }
        t = std::clamp(t - error / slope, 0.0, 1.0);
    }
    if (std::abs(bezier(t, x1, x2) - x) > 1e-7) {
        double lo = 0, hi = 1;
        for (int i = 0; i < 60; ++i) {
            t = (lo + hi) / 2;
            (bezier(t, x1, x2) < x ? lo : hi) = t;
        }
    }
    return bezier(t, y1, y2);
}

SpringConfig KitAnimation::springConfig() const {
    const double omega = 2 * std::numbers::pi / response;
    return SpringConfig{omega * omega, 2 * omega * dampingFraction, 1, false, 0.001};
}

void AnimatedValue::animateTo(double target, const KitAnimation& animation) {
    if (animation.kind == KitAnimation::Kind::none) {
        jumpTo(target);
        return;
    }
    if (animation.kind == KitAnimation::Kind::curve) {
        velocity_ = 0;
    }
    from_ = value_;
    target_ = target;
    elapsed_ = 0;
    animation_ = animation;
    moving_ = value_ != target || velocity_ != 0;
}

void AnimatedValue::jumpTo(double value) {
    value_ = from_ = target_ = value;
    velocity_ = 0;
    elapsed_ = 0;
    moving_ = false;
}

bool AnimatedValue::advance(double seconds) {
    if (!moving_ || !(seconds > 0)) {
        return moving_;
    }
    elapsed_ += seconds;
    if (animation_.kind == KitAnimation::Kind::curve) {
        const double p = animation_.progress(elapsed_);
        value_ = from_ + (target_ - from_) * p;
        moving_ = elapsed_ < animation_.duration;
        if (!moving_) {
            value_ = target_;
        }
        return moving_;
    }
    // Rest thresholds relative to the size of the move, so that moves of points and of fractions settle alike.
    SpringConfig config = animation_.springConfig();
    config.precision = std::max(1e-4, std::abs(target_ - from_) * 1e-3);
    Spring1D spring(value_, config);
    spring.velocity = velocity_;
    spring.stepToward(target_, seconds);
    value_ = spring.value;
    velocity_ = spring.velocity;
    moving_ = value_ != target_ || velocity_ != 0;
    return moving_;
}

}  // namespace tavrin
