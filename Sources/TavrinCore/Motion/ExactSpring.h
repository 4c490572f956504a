#pragma once

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <span>
#include <vector>

#include "TavrinCore/Model/AnimationsConfig.h"

namespace tavrin {

// Independent scalar channels, each chasing its own target with its own spring, integrated with semi-implicit
// Euler in steps of 1 ms. Motion lanes advance one from output frame to output frame and store every frame,
// so nothing is integrated while drawing.
struct ExactSpring {
    struct Path {
        double value = 0;
        double velocity = 0;  // units per second
        double target = 0;
        // Absolute rest threshold, in the channel's unit: 1 when made, recomputed whenever the target changes.
        double precision = 1;
        SpringConfig config;
        // Settle time of config, kept once a move needed it; cleared when config is replaced.
        std::optional<double> settleMs;

        bool operator==(const Path&) const = default;
    };

    std::vector<Path> paths;
    double time = 0;  // ms

    ExactSpring() = default;
    // One path per (value, config) pair, as many as the shorter list has, each at rest on its value.
    ExactSpring(std::span<const double> values, std::span<const SpringConfig> configs, double time);
    ExactSpring(std::initializer_list<double> values, std::initializer_list<SpringConfig> configs, double time)
        : ExactSpring(std::span<const double>(values.begin(), values.size()),
                      std::span<const SpringConfig>(configs.begin(), configs.size()), time) {}

    // Moves every path forward to the time; a time not later than `time` (or not a number) changes nothing.
    void advanceTo(double timeMs);
    // New targets, one per path (extra values are ignored); value and velocity stay, so a moving path bends
    // toward its new target.
    void setTargets(std::span<const double> targets);
    void setTargets(std::initializer_list<double> targets) {
        setTargets(std::span<const double>(targets.begin(), targets.size()));
    }
    // Replaces one path's config when any of its five fields differs.
    void setConfig(const SpringConfig& config, std::size_t path);
    void snapToTargets();
    bool isAtRest() const;

    // Milliseconds a move of 1000 units from rest needs to settle (at most about 20 s); 0 for mass 0. Cached
    // per configuration for the whole process; safe from any thread.
    static double settleTime(const SpringConfig& config);
    // The configuration made k times faster (stiffness × k², damping × k) when its settle time exceeds ms, with
    // k = settle time ÷ ms, so that it settles within ms; unchanged otherwise.
    static SpringConfig settlingWithin(const SpringConfig& config, double ms);
    // The step response from 0 toward 1, one value per 1 ms step, starting with 0 and ending at the first
    // exact 1 (the rest snap) or after maxMs steps.
    static std::vector<double> trajectory(const SpringConfig& config, int maxMs);
};

}  // namespace tavrin
