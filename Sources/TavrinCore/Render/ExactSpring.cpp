#include "TavrinCore/Render/ExactSpring.h"

#include <cmath>
#include <map>
#include <mutex>
#include <tuple>

namespace tavrin {

namespace {

void snap(ExactSpring::Path& path) {
    path.value = path.target;
    path.velocity = 0;
}

void advancePath(ExactSpring::Path& path, double d) {
    if (path.value == path.target && path.velocity == 0) {
        return;
    }
    if (!path.settleMs) {
        path.settleMs = ExactSpring::settleTime(path.config);
    }
    const SpringConfig& c = path.config;
    if (d >= *path.settleMs || c.mass == 0) {
        snap(path);
        return;
    }
    const double k = c.stiffness, m = c.mass;
    double damping = c.damping;
    const double gap = path.target - path.value;
    if (c.clamp && path.velocity * gap > 0 && std::abs(path.velocity) > std::sqrt(k / m) * std::abs(gap)) {
        damping = std::max(damping, 2 * std::sqrt(k * m));
    }
    const double steps = std::ceil(d);
    if (steps > 10000) {
        snap(path);
        return;
    }
    const int n = int(steps);
    for (int j = 1; j <= n; ++j) {
        const double h = (j == n && d != std::floor(d)) ? (d - (j - 1)) / 1000 : 0.001;
        path.velocity += (-(path.value - path.target) * k - damping * path.velocity) / m * h;
        path.value += path.velocity * h;
        if (path.precision > std::abs(path.velocity) && path.precision > std::abs(path.value - path.target)) {
            snap(path);
            return;
        }
    }
}

}  // namespace

ExactSpring::ExactSpring(const std::vector<double>& values, const std::vector<SpringConfig>& configs, double time)
    : time(time) {
    for (std::size_t i = 0; i < std::min(values.size(), configs.size()); ++i) {
        paths.push_back({values[i], 0, values[i], 1, configs[i], std::nullopt});
    }
}

void ExactSpring::advanceTo(double t) {
    const double d = t - time;
    if (!(d > 0)) {
        return;
    }
    time = t;
    for (Path& path : paths) {
        advancePath(path, d);
    }
}

void ExactSpring::setTargets(const std::vector<double>& targets) {
    for (std::size_t i = 0; i < paths.size() && i < targets.size(); ++i) {
        Path& path = paths[i];
        if (path.target != targets[i]) {
            path.precision = path.value == targets[i]
                                 ? 1
                                 : std::max(std::abs(path.value - targets[i]), 1.0) * path.config.precision;
            path.target = targets[i];
        }
    }
}

void ExactSpring::setConfig(const SpringConfig& config, std::size_t index) {
    Path& path = paths.at(index);
    if (!(path.config == config)) {
        path.config = config;
        path.settleMs.reset();
    }
}

void ExactSpring::snapToTargets() {
    for (Path& path : paths) {
        snap(path);
    }
}

bool ExactSpring::isAtRest() const {
    for (const Path& path : paths) {
        if (path.value != path.target || path.velocity != 0) {
            return false;
        }
    }
    return true;
}

double ExactSpring::settleTime(const SpringConfig& config) {
    if (config.mass == 0) {
        return 0;
    }
    using Key = std::tuple<double, double, double, bool, double>;
    static std::mutex lock;
    static std::map<Key, double> cache;
    const Key key{config.stiffness, config.damping, config.mass, config.clamp, config.precision};
    std::lock_guard guard(lock);
    if (auto found = cache.find(key); found != cache.end()) {
        return found->second;
    }
    const double k = config.stiffness, c = config.damping, m = config.mass;
    const double h = std::max(std::sqrt(k / m), c / m) / 60 <= 0.5 ? 1000.0 / 60 : 1.0;
    const double threshold = config.precision * 1000;
    double x = 0, v = 0.000001, elapsed = 0;
    while (!(x == 1000 && v == 0)) {
        v += (-v * c - (x - 1000) * k) / m * (h / 1000);
        x += (h / 1000) * v;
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
    cache.emplace(key, elapsed);
    return elapsed;
}

}  // namespace tavrin
