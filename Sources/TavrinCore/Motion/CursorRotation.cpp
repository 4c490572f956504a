// The rotation keys of the drawn cursor: simulated once over the played events, read back per frame.

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>

#include "TavrinCore/Motion/CursorMotion.h"

namespace tavrin {

namespace {

using RotationKey = CursorMotion::RotationKey;

constexpr double emissionTolerance = 0.0015;
// Direction of the arrow tip at angle 0 in the events' y-down space: −112.5°.
constexpr double followBase = -1.9634954084936207;
constexpr double followLimit = 2.356194490192345;        // 135°
constexpr double followMaxTurnRate = 0.006981317007977318;  // 0.4° per ms
constexpr double followGain = 5e-05;
constexpr double followDampingMs = 100;
constexpr double followTravel = 4;
constexpr double followSpeedCap = 3;
constexpr double tiltGain = 12;
constexpr double tiltLimitDegrees = 20;
constexpr double tiltTimeConstantMs = 120;
constexpr double stepMs = 16;
constexpr double calmStartMs = 500;
// A first jump faster than this (position units per ms) is the pointer appearing, not moving.
constexpr double appearSpeed = 15;

// Writes keys only where the angle changes noticeably, plus the last moment of each flat stretch.
struct Emitter {
    std::vector<RotationKey> keys;
    double lastValue = std::numeric_limits<double>::quiet_NaN();
    std::optional<RotationKey> pending;

    void emitKey(double t, double v, bool force) {
        if (!force && std::abs(v - lastValue) < emissionTolerance) {
            pending = RotationKey{t, v};
            return;
        }
        if (pending && t > pending->t) {
            keys.push_back(*pending);
        }
        pending.reset();
        if (!keys.empty() && keys.back().t == t) {
            keys.back().r = v;
        } else {
            keys.push_back({t, v});
        }
        lastValue = v;
    }
};

// 1, or 2 when the pointer jumped between the first two events.
std::size_t startIndex(std::span<const CursorEvent> events) {
    if (events.size() < 2 || !(events[1].t > events[0].t)) {
        return 1;
    }
    const double speed =
        std::hypot(events[1].x - events[0].x, events[1].y - events[0].y) / (events[1].t - events[0].t);
    return speed > appearSpeed ? 2 : 1;
}

// The first half second after the first key holds one angle, so the cursor does not swing as recording starts.
std::vector<RotationKey> calmStart(std::vector<RotationKey> keys) {
    if (keys.size() < 2) {
        return keys;
    }
    const double t0 = keys.front().t;
    const double v = CursorMotion::keyValue(keys, t0 + calmStartMs);
    std::vector<RotationKey> calm{{t0, v}, {t0 + calmStartMs, v}};
    for (const RotationKey& key : keys) {
        if (key.t > t0 + calmStartMs) {
            calm.push_back(key);
        }
    }
    return calm;
}

double clampTurnRate(double w) { return std::clamp(w, -followMaxTurnRate, followMaxTurnRate); }

// Wrapped into [−π, π).
double wrapAngle(double a) {
    double m = std::fmod(a + std::numbers::pi, 2 * std::numbers::pi);
    if (m < 0) {
        m += 2 * std::numbers::pi;
    }
    return m - std::numbers::pi;
}

struct Needle {
    double angle = 0;
    double w = 0;  // radians per ms

    void turn(double h) {
        angle += h * w;
        if (std::abs(angle) > followLimit) {
            angle = std::clamp(angle, -followLimit, followLimit);
            w = 0;
        }
    }
    void coast(double h, double decay) {
        w = clampTurnRate(w * decay);
        turn(h);
    }
    void drive(double h, double decay, double target, double speed) {
        w = clampTurnRate((std::sin(target - (angle + followBase)) * speed * followGain * h + w) * decay);
        turn(h);
    }
};

}  // namespace

std::vector<RotationKey> CursorMotion::followKeys(std::span<const CursorEvent> events) {
    if (events.empty()) {
        return {};
    }
    const std::size_t s = startIndex(events);
    Needle needle;
    const CursorEvent& reference = events[s - 1];
    for (std::size_t j = s; j < events.size(); ++j) {
        const double dx = events[j].x - reference.x;
        const double dy = events[j].y - reference.y;
        if (std::hypot(dx, dy) >= followTravel) {
            needle.angle = std::clamp(wrapAngle(std::atan2(dy, dx) - followBase), -followLimit, followLimit);
            break;
        }
    }

    Emitter emitter;
    emitter.emitKey(events.front().t, needle.angle, true);
    double travelX = 0;
    double travelY = 0;
    double travelMs = 0;
    double previousT = events.front().t;
    double previousX = events.front().x;
    double previousY = events.front().y;
    for (std::size_t i = 1; i < events.size(); ++i) {
        const CursorEvent& event = events[i];
        const double dt = event.t - previousT;
        if (dt > 0) {
            const double steps = std::max(1.0, std::ceil(dt / stepMs));
            const double h = dt / steps;
            const double decay = std::exp(h / -followDampingMs);
            bool drove = false;
            if (i >= s) {
                travelMs += dt;
                travelX += event.x - previousX;
                travelY += event.y - previousY;
                const double d = std::hypot(travelX, travelY);
                if (d >= followTravel) {
                    const double speed = std::min(followSpeedCap, d / travelMs);
                    const double target = std::atan2(travelY, travelX);
                    for (double k = 1; k <= steps; ++k) {
                        needle.drive(h, decay, target, speed);
                        emitter.emitKey(previousT + k * h, needle.angle, false);
                    }
                    travelX = travelY = travelMs = 0;
                    drove = true;
                }
            }
            if (!drove) {
                for (double k = 1; k <= steps; ++k) {
                    needle.coast(h, decay);
                    emitter.emitKey(previousT + k * h, needle.angle, false);
                }
            }
        }
        previousT = event.t;
        previousX = event.x;
        previousY = event.y;
    }
    const double lastT = events.back().t;
    const double settleDecay = 0.8521437889662113;  // exp(−16 ÷ 100)
    for (int k = 1; k <= 50; ++k) {
        needle.coast(stepMs, settleDecay);
        emitter.emitKey(lastT + k * stepMs, needle.angle, false);
    }
    emitter.emitKey(lastT + 800, needle.angle, true);
    return calmStart(std::move(emitter.keys));
}

std::vector<RotationKey> CursorMotion::tiltKeys(std::span<const CursorEvent> events, double ratio) {
    if (events.empty() || ratio == 0) {
        return {};
    }
    auto tilt = [ratio](double v) {
        return std::clamp(v * tiltGain * ratio, -tiltLimitDegrees, tiltLimitDegrees) * std::numbers::pi / 180;
    };
    const std::size_t s = startIndex(events);
    double v = 0;
    const CursorEvent& reference = events[s - 1];
    for (std::size_t j = s; j < events.size(); ++j) {
        if (j + 1 == events.size() || events[j].t - reference.t >= tiltTimeConstantMs) {
            const double dt = events[j].t - reference.t;
            v = dt > 0 ? (events[j].x - reference.x) / dt : 0;
            break;
        }
    }

    Emitter emitter;
    emitter.emitKey(events.front().t, tilt(v), true);
    double previousT = events.front().t;
    double previousX = events.front().x;
    for (std::size_t i = 1; i < events.size(); ++i) {
        const CursorEvent& event = events[i];
        const double dt = event.t - previousT;
        if (dt > 0) {
            const double target = i >= s ? (event.x - previousX) / dt : 0;
            const double steps = std::max(1.0, std::ceil(dt / stepMs));
            const double h = dt / steps;
            const double a = std::exp(h / -tiltTimeConstantMs);
            for (double k = 1; k <= steps; ++k) {
                v += (target - v) * (1 - a);
                emitter.emitKey(previousT + k * h, tilt(v), false);
            }
        }
        previousT = event.t;
        previousX = event.x;
    }
    const double lastT = events.back().t;
    const double settle = 0.12482668095705252;  // 1 − exp(−16 ÷ 120)
    for (int k = 1; k <= 45; ++k) {
        v += (0 - v) * settle;
        emitter.emitKey(lastT + k * stepMs, tilt(v), false);
    }
    emitter.emitKey(lastT + 720, 0, true);
    return calmStart(std::move(emitter.keys));
}

double CursorMotion::keyValue(std::span<const RotationKey> keys, double t) {
    if (keys.empty()) {
        return 0;
    }
    const auto at =
        std::lower_bound(keys.begin(), keys.end(), t, [](const RotationKey& key, double time) { return key.t < time; });
    std::size_t i = 0;
    if (at != keys.end() && at->t == t) {
        i = static_cast<std::size_t>(at - keys.begin());
    } else if (at == keys.begin()) {
        return keys.front().r;
    } else {
        i = static_cast<std::size_t>(at - keys.begin()) - 1;
    }
    if (i + 1 == keys.size()) {
        return keys[i].r;
    }
    const RotationKey& a = keys[i];
    const RotationKey& b = keys[i + 1];
    const double f = b.t > a.t ? std::clamp((t - a.t) / (b.t - a.t), 0.0, 1.0) : 0;
    return a.r + (b.r - a.r) * f;
}

}  // namespace tavrin
