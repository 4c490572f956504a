#pragma once

#include <optional>
#include <vector>

#include "TavrinCore/Model/AnimationsConfig.h"

namespace tavrin {

// Independent scalar channels, each sprung towards its own target with its own configuration, integrated in
// steps of one millisecond (semi-implicit Euler). Times are milliseconds and only move forward.
struct ExactSpring {
    struct Path {
        double value = 0;
        double velocity = 0;  // units per second
        double target = 0;
        double precision = 1;  // absolute rest threshold
        SpringConfig config;
        std::optional<double> settleMs;
    };

    std::vector<Path> paths;
    double time = 0;

    // One path per pair, each at rest on its value.
    ExactSpring(const std::vector<double>& values, const std::vector<SpringConfig>& configs, double time);

    void advanceTo(double timeMs);
    // At least one value per path.
    void setTargets(const std::vector<double>& targets);
    void setConfig(const SpringConfig& config, std::size_t path);
    void snapToTargets();
    bool isAtRest() const;

    // How long the configuration needs to come to rest, in ms; simulated once per configuration per process.
    static double settleTime(const SpringConfig& config);
};

}  // namespace tavrin
