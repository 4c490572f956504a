#include "TavrinCore/DesignSystem/WiggleTrack.h"

#include <array>
#include <cmath>

namespace tavrin::WiggleTrack {

namespace {

constexpr std::array<double, 7> points{0, 0, -2, 2, -1, 1, 0};
constexpr double step = 1.0 / 3;

// Catmull-Rom tangents; the ends of the pass are at rest.
double tangent(std::size_t i) {
    if (i == 0 || i + 1 == points.size()) {
        return 0;
    }
    return (points[i + 1] - points[i - 1]) / 2;
}

}  // namespace

double offset(double seconds) {
    if (!std::isfinite(seconds)) {
        return 0;
    }
    double t = std::fmod(seconds, period);
    if (t < 0) {
        t += period;
    }
    const auto i = std::min<std::size_t>(std::size_t(t / step), points.size() - 2);
    const double u = std::clamp(t / step - double(i), 0.0, 1.0);
    const double u2 = u * u;
    const double u3 = u2 * u;
    return (2 * u3 - 3 * u2 + 1) * points[i] + (u3 - 2 * u2 + u) * tangent(i) + (-2 * u3 + 3 * u2) * points[i + 1] +
           (u3 - u2) * tangent(i + 1);
}

double shownOffset(double seconds, bool isActive, bool reduceMotion) {
    return isActive && !reduceMotion ? offset(seconds) : 0;
}

}  // namespace tavrin::WiggleTrack
