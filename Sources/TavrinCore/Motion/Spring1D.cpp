#include "TavrinCore/Motion/Spring1D.h"

#include <algorithm>
#include <cmath>

namespace tavrin {

void Spring1D::stepToward(double target, double dt) {
    double x = value;
    double v = velocity;
    if (std::isfinite(dt)) {
        const double count = std::max(1.0, std::ceil(dt / (1.0 / 480)));
        const double h = dt / count;
        const double mass = std::max(0.0001, config.mass);
        for (double step = 0; step < count; ++step) {
            const double d = x - target;
            const double a = (-config.stiffness * d - config.damping * v) / mass;
            const double nextV = v + a * h;
            const double nextX = x + nextV * h;
            if (config.clamp && d != 0 && (nextX > target) != (d > 0)) {
                x = target;
                v = 0;
            } else {
                x = nextX;
                v = nextV;
            }
        }
    }
    value = x;
    velocity = v;
    if (std::abs(x - target) < 0.01 * config.precision && std::abs(v) < config.precision) {
        value = target;
        velocity = 0;
    }
}

}  // namespace tavrin
