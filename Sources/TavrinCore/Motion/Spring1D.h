#pragma once

#include "TavrinCore/Model/AnimationsConfig.h"

namespace tavrin {

// A one-dimensional damped spring advanced in sub-steps of at most 1/480 s (semi-implicit Euler). Motion tracks
// step it once per sample; captions animate their boxes with it.
struct Spring1D {
    double value = 0;
    double velocity = 0;  // value units per second
    SpringConfig config;

    Spring1D() = default;
    Spring1D(double value, const SpringConfig& config) : value(value), config(config) {}

    // Advances by dt seconds toward the target. A clamped spring that would pass the target lands on it with
    // velocity 0; a spring within the rest thresholds afterwards rests exactly on the target.
    void stepToward(double target, double dt);

    bool operator==(const Spring1D&) const = default;
};

}  // namespace tavrin
