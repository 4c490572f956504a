#include "TavrinCore/Motion/ExactSpring.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <mutex>

namespace tavrin {

namespace {

constexpr double exactStepSeconds = 0.001;
constexpr double maxSteps = 10000;

void snap(ExactSpring::Path& path) {
    path.value = path.target;
    path.velocity = 0;
}

// The damping of a clamped spring moving toward its target faster than its natural speed at that distance:
// at least critical, so that it does not pass the target.
double effectiveDamping(const SpringConfig& config, double value, double velocity, double target) {
    const double k = config.stiffness;
    const double m = config.mass;
    const double critical = 2 * std::sqrt(k * m);
    if (config.clamp && velocity * (target - value) > 0 &&
        std::abs(velocity) > std::sqrt(k / m) * std::abs(target - value) && config.damping <= critical) {
        return critical;
    }
    return config.damping;
}

void advancePath(ExactSpring::Path& path, double elapsedMs) {
    if (path.value == path.target && path.velocity == 0) {
        return;
    }
    if (!path.settleMs) {
        path.settleMs = ExactSpring::settleTime(path.config);
    }
    const SpringConfig& config = path.config;
    if (elapsedMs >= *path.settleMs || config.mass == 0) {
        snap(path);
        return;
    }
    const double steps = std::ceil(elapsedMs);
    if (steps > maxSteps) {
        snap(path);
        return;
    }
    const double damping = effectiveDamping(config, path.value, path.velocity, path.target);
    const double stiffness = config.stiffness;
    const double target = path.target;
    const double precision = path.precision;
    double value = path.value;
    double velocity = path.velocity;
    const auto count = static_cast<int>(steps);
    const double stepOverMass = exactStepSeconds / config.mass;
    for (int j = 1; j <= count; ++j) {
        // Whole milliseconds, then what remains of the elapsed time.
        const double h = j < count ? exactStepSeconds : (elapsedMs - (j - 1)) / 1000;
        const double hOverMass = j < count ? stepOverMass : h / config.mass;
        velocity += (-(value - target) * stiffness - damping * velocity) * hOverMass;
        value += velocity * h;
        if (precision > std::abs(velocity) && precision > std::abs(value - target)) {
            snap(path);
            return;
        }
    }
    path.value = value;
    path.velocity = velocity;
}

using SettleKey = std::array<double, 5>;

SettleKey settleKey(const SpringConfig& config) {
    return {config.stiffness, config.damping, config.mass, config.clamp ? 1.0 : 0.0, config.precision};
}

double simulateSettle(const SpringConfig& config) {
    const double k = config.stiffness;
    const double c = config.damping;
    const double m = config.mass;
    // Slow springs are estimated at 60 Hz steps; 1 ms steps otherwise.
    const double h = std::max(std::sqrt(k / m), c / m) / 60 <= 0.5 ? 1000.0 / 60 : 1.0;
    const double hs = h / 1000;
    const double threshold = config.precision * 1000;
    double x = 0;
    double v = 0.000001;
    double elapsed = 0;
    while (!(x == 1000 && v == 0)) {
        v += (-v * c - (x - 1000) * k) / m * hs;
        x += hs * v;
        if (threshold > std::abs(v) && threshold > std::abs(x - 1000)) {
            x = 1000;
            v = 0;
        }
        if (std::isnan(x) || std::isnan(v)) {
            break;
        }
        elapsed += h;
        if (elapsed > 20000) {
            break;
        }
    }
    return elapsed;
}

}  // namespace

ExactSpring::ExactSpring(std::span<const double> values, std::span<const SpringConfig> configs, double time)
    : time(time) {
    const std::size_t count = std::min(values.size(), configs.size());
    paths.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        paths.push_back(Path{values[i], 0, values[i], 1, configs[i], std::nullopt});
    }
}

void ExactSpring::advanceTo(double timeMs) {
    const double elapsed = timeMs - time;
    if (!(elapsed > 0)) {
        return;
    }
    time = timeMs;
    for (Path& path : paths) {
        advancePath(path, elapsed);
    }
}

void ExactSpring::setTargets(std::span<const double> targets) {
    const std::size_t count = std::min(paths.size(), targets.size());
    for (std::size_t i = 0; i < count; ++i) {
        Path& path = paths[i];
        const double target = targets[i];
        if (path.target == target) {
            continue;
        }
        path.precision =
            path.value == target ? 1 : std::max(std::abs(path.value - target), 1.0) * path.config.precision;
        path.target = target;
    }
}

void ExactSpring::setConfig(const SpringConfig& config, std::size_t path) {
    if (path >= paths.size() || paths[path].config == config) {
        return;
    }
    paths[path].config = config;
    paths[path].settleMs.reset();
}

void ExactSpring::snapToTargets() {
    for (Path& path : paths) {
        snap(path);
    }
}

bool ExactSpring::isAtRest() const {
    return std::all_of(paths.begin(), paths.end(),
                       [](const Path& path) { return path.value == path.target && path.velocity == 0; });
}

double ExactSpring::settleTime(const SpringConfig& config) {
    if (config.mass == 0) {
        return 0;
    }
    const SettleKey key = settleKey(config);
    if (std::any_of(key.begin(), key.end(), [](double value) { return std::isnan(value); })) {
        return simulateSettle(config);  // no order for a key holding a NaN; such a spring is never cached
    }
    static std::mutex lock;
    static std::map<SettleKey, double> cache;
    const std::lock_guard guard(lock);
    if (const auto found = cache.find(key); found != cache.end()) {
        return found->second;
    }
    const double settle = simulateSettle(config);
    cache.emplace(key, settle);
    return settle;
}

SpringConfig ExactSpring::settlingWithin(const SpringConfig& config, double ms) {
    const double settle = settleTime(config);
    if (!(settle > ms)) {
        return config;
    }
    const double k = settle / ms;
    SpringConfig faster = config;
    faster.stiffness *= k * k;
    faster.damping *= k;
    return faster;
}

std::vector<double> ExactSpring::trajectory(const SpringConfig& config, int maxMs) {
    std::vector<double> values{0.0};
    if (config.mass == 0) {
        values.push_back(1);  // a massless spring is at its target after the first step
        return values;
    }
    values.reserve(static_cast<std::size_t>(std::max(0, maxMs)) + 1);
    double x = 0;
    double v = 0;
    for (int step = 0; step < maxMs; ++step) {
        const double damping = effectiveDamping(config, x, v, 1);
        v += (-(x - 1) * config.stiffness - damping * v) / config.mass * exactStepSeconds;
        x += v * exactStepSeconds;
        if (config.precision > std::abs(v) && config.precision > std::abs(x - 1)) {
            values.push_back(1);
            return values;
        }
        values.push_back(x);
    }
    return values;
}

}  // namespace tavrin
