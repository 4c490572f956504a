#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "TavrinCore/Motion/ExactSpring.h"
#include "TavrinCore/Motion/Spring1D.h"

namespace tavrin {
namespace {

// The displacement d = x − target of a spring stepped n times by semi-implicit Euler with step h, in closed form.
// One step is the linear map (d, v) → (d + h·v′, v′) with v′ = v + h·(−k·d − c·v)/m, whose matrix has trace
// τ = 2 − h²k/m − hc/m and determinant δ = 1 − hc/m; so d(n) = A·λ₁ⁿ + B·λ₂ⁿ with λ the roots of λ² − τλ + δ
// (complex for an under-damped step, real for an over-damped one).
double closedFormDisplacement(double k, double c, double m, double h, double d0, double v0, int n) {
    using Complex = std::complex<double>;
    const double tau = 2 - h * h * k / m - h * c / m;
    const double delta = 1 - h * c / m;
    const Complex root = std::sqrt(Complex(tau * tau - 4 * delta, 0));
    const Complex l1 = (tau + root) / 2.0;
    const Complex l2 = (tau - root) / 2.0;
    const double v1 = v0 + h * (-k * d0 - c * v0) / m;
    const double d1 = d0 + h * v1;
    // d(0) = A + B, d(1) = A·λ₁ + B·λ₂.
    const Complex b = (d1 - l1 * d0) / (l2 - l1);
    const Complex a = d0 - b;
    return (a * std::pow(l1, n) + b * std::pow(l2, n)).real();
}

struct ClosedFormCase {
    const char* name;
    double stiffness;
    double damping;
    double mass;
    double value;
    double velocity;
    double target;
};

TEST(ExactSpring, FollowsTheClosedFormOfItsOneMillisecondStepsToTheNinthDecimal) {
    // Continuous classes: critical damping is 2·√(k·m).
    const ClosedFormCase cases[] = {
        {"under-damped, from rest", 125, 12, 1.5, 0, 0, 1000},
        {"under-damped, thrown away from the target", 400, 4, 1, 250, -3000, -50},
        {"critically damped", 100, 20, 1, -300, 0, 700},
        {"critically damped, heavy", 90, 2 * std::sqrt(90.0 * 2.5), 2.5, 10, 500, 0},
        {"over-damped", 50, 60, 1, 1000, 0, 0},
        {"over-damped, moving", 20, 45, 0.8, 0, 2000, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // No clamp, and rest thresholds far below the tolerance, so nothing but the integration acts.
        const SpringConfig config{c.stiffness, c.damping, c.mass, false, 1e-15};
        ExactSpring spring(std::vector<double>{c.value}, std::vector<SpringConfig>{config}, 0);
        spring.paths[0].velocity = c.velocity;
        spring.setTargets(std::vector<double>{c.target});
        double advanced = 0;
        for (int ms : {1, 2, 7, 50, 333, 1000, 2500}) {
            // Advancing in uneven strides must equal stepping every millisecond.
            spring.advanceTo(ms);
            advanced = ms;
            const double expected =
                c.target + closedFormDisplacement(c.stiffness, c.damping, c.mass, 0.001, c.value - c.target,
                                                  c.velocity, ms);
            EXPECT_NEAR(spring.paths[0].value, expected, 1e-9) << "at " << ms << " ms";
        }
        EXPECT_EQ(spring.time, advanced);
    }
}

TEST(ExactSpring, StaysCloseToTheContinuousSpring) {
    // x(t) = 1000·(1 − (1 + ωt)·e^(−ωt)) for a critically damped spring from rest; the 1 ms steps are first order
    // in ω·h, so they stay within a few units of 1000.
    const double omega = 10;
    const SpringConfig config{omega * omega, 2 * omega, 1, false, 1e-15};
    ExactSpring spring(std::vector<double>{0}, std::vector<SpringConfig>{config}, 0);
    spring.setTargets(std::vector<double>{1000});
    for (int ms = 100; ms <= 1000; ms += 100) {
        spring.advanceTo(ms);
        const double t = ms / 1000.0;
        EXPECT_NEAR(spring.paths[0].value, 1000 * (1 - (1 + omega * t) * std::exp(-omega * t)), 4);
    }
}

TEST(ExactSpring, SplitsAnAdvanceIntoWholeMillisecondsAndARemainder) {
    const SpringConfig config{125, 12, 1.5, false, 1e-15};
    auto stepped = [&](std::vector<double> strides) {
        ExactSpring spring(std::vector<double>{0}, std::vector<SpringConfig>{config}, 0);
        spring.setTargets(std::vector<double>{100});
        double time = 0;
        for (double stride : strides) {
            time += stride;
            spring.advanceTo(time);
        }
        return spring.paths[0];
    };
    // 16.5 ms is sixteen steps of 1 ms and one of 0.5 ms; 0.25 ms is one step of 0.25 ms.
    const auto whole = stepped({16.5});
    ExactSpring manual(std::vector<double>{0}, std::vector<SpringConfig>{config}, 0);
    manual.setTargets(std::vector<double>{100});
    double x = 0;
    double v = 0;
    for (double h : std::vector<double>(16, 0.001)) {
        v += (-(x - 100) * 125 - 12 * v) / 1.5 * h;
        x += v * h;
    }
    v += (-(x - 100) * 125 - 12 * v) / 1.5 * 0.0005;
    x += v * 0.0005;
    EXPECT_DOUBLE_EQ(whole.value, x);
    EXPECT_DOUBLE_EQ(whole.velocity, v);
    const auto quarter = stepped({0.25});
    EXPECT_DOUBLE_EQ(quarter.velocity, 100 * 125 / 1.5 * 0.00025);
    EXPECT_DOUBLE_EQ(quarter.value, quarter.velocity * 0.00025);
}

TEST(ExactSpring, IgnoresTimesThatAreNotLater) {
    ExactSpring spring(std::vector<double>{0}, std::vector<SpringConfig>{SpringConfig::timelineDefault()}, 100);
    spring.setTargets(std::vector<double>{50});
    for (double t : {100.0, 20.0, std::nan("")}) {
        spring.advanceTo(t);
        EXPECT_EQ(spring.time, 100);
        EXPECT_EQ(spring.paths[0].value, 0);
    }
}

TEST(ExactSpring, SnapsMasslessSettledAndOverlongMoves) {
    // instant reaches its target at the next advance of any length.
    ExactSpring instant(std::vector<double>{0}, std::vector<SpringConfig>{SpringConfig::instant()}, 0);
    instant.setTargets(std::vector<double>{42});
    instant.advanceTo(0.001);
    EXPECT_EQ(instant.paths[0].value, 42);
    EXPECT_TRUE(instant.isAtRest());

    // An advance at least as long as the settle time lands on the target.
    ExactSpring settled(std::vector<double>{0}, std::vector<SpringConfig>{SpringConfig::timelineDefault()}, 0);
    settled.setTargets(std::vector<double>{1000});
    settled.advanceTo(ExactSpring::settleTime(SpringConfig::timelineDefault()));
    EXPECT_TRUE(settled.isAtRest());
    EXPECT_EQ(settled.paths[0].settleMs, ExactSpring::settleTime(SpringConfig::timelineDefault()));

    // More than 10000 steps snaps even a spring that never settles within its estimate.
    const SpringConfig slow{0.01, 0.001, 1, false, 1e-15};
    ExactSpring overlong(std::vector<double>{0}, std::vector<SpringConfig>{slow}, 0);
    overlong.setTargets(std::vector<double>{1});
    overlong.paths[0].settleMs = 1e9;
    overlong.advanceTo(10000.5);
    EXPECT_EQ(overlong.paths[0].value, 1);
}

TEST(ExactSpring, ClampedThrowNeverPassesItsTarget) {
    const SpringConfig loose{300, 2, 1, false, 0.002};
    const SpringConfig clamped{300, 2, 1, true, 0.002};
    auto peak = [](const SpringConfig& config) {
        ExactSpring spring(std::vector<double>{0}, std::vector<SpringConfig>{config}, 0);
        spring.paths[0].velocity = 500;
        spring.setTargets(std::vector<double>{100});
        double highest = 0;
        for (int ms = 1; ms <= 2000; ++ms) {
            spring.advanceTo(ms);
            highest = std::max(highest, spring.paths[0].value);
        }
        return highest;
    };
    EXPECT_LE(peak(clamped), 100);
    EXPECT_GT(peak(loose), 100);
}

TEST(ExactSpring, RetargetingScalesTheRestThreshold) {
    struct Case {
        double value;
        double target;
        double precision;
    };
    for (const Case& c : {Case{7, 7.5, 0.002}, Case{0, 500, 1.0}, Case{0, 0.3, 0.002}, Case{4, 4, 0.5}}) {
        ExactSpring spring(std::vector<double>{c.value}, std::vector<SpringConfig>{SpringConfig::timelineDefault()}, 0);
        spring.paths[0].target = c.value + 100;  // heading elsewhere, so that every new target is a change
        spring.paths[0].precision = 0.5;
        spring.setTargets(std::vector<double>{c.target, 99});
        EXPECT_DOUBLE_EQ(spring.paths[0].precision, c.value == c.target ? 1.0 : c.precision) << c.target;
        EXPECT_EQ(spring.paths[0].target, c.target);
    }
    // An unchanged target keeps its threshold; a replaced config drops its cached settle time.
    ExactSpring spring(std::vector<double>{0}, std::vector<SpringConfig>{SpringConfig::timelineDefault()}, 0);
    spring.paths[0].precision = 0.25;
    spring.paths[0].settleMs = 12;
    spring.setTargets(std::vector<double>{0});
    spring.setConfig(SpringConfig::timelineDefault(), 0);
    EXPECT_EQ(spring.paths[0].precision, 0.25);
    EXPECT_EQ(spring.paths[0].settleMs, 12);
    spring.setConfig(SpringConfig::instant(), 0);
    EXPECT_FALSE(spring.paths[0].settleMs);
    spring.setConfig(SpringConfig::instant(), 5);  // no such path: nothing happens
    EXPECT_TRUE(ExactSpring().isAtRest());
}

TEST(ExactSpring, SettleTimesOfTheTable) {
    EXPECT_NEAR(ExactSpring::settleTime(SpringConfig::timelineDefault()), 89 * 1000.0 / 60, 1e-9);
    EXPECT_EQ(ExactSpring::settleTime({1000, 40, 1, true, 0.002}), 379);
    EXPECT_EQ(ExactSpring::settleTime({1000, 40, 0, true, 0.002}), 0);
    EXPECT_EQ(ExactSpring::settleTime(SpringConfig::instant()), 0);
    // A spring that never comes to rest stops being measured past 20 s; a NaN ends the measurement.
    const double endless = ExactSpring::settleTime({1, 0, 1, false, 1e-12});
    EXPECT_GT(endless, 20000);
    EXPECT_LT(endless, 20000 + 1000.0 / 60 + 1e-6);
    EXPECT_LT(ExactSpring::settleTime({std::nan(""), 1, 1, true, 0.002}), 20000);
}

TEST(ExactSpring, TrajectoryOfTheTimelineSpring) {
    const auto clamped = ExactSpring::trajectory(SpringConfig::timelineDefault(), 3000);
    EXPECT_EQ(clamped.front(), 0);
    EXPECT_EQ(clamped.back(), 1);
    EXPECT_LT(clamped.size(), 1001u);
    EXPECT_LE(*std::max_element(clamped.begin(), clamped.end()), 1);

    SpringConfig loose = SpringConfig::timelineDefault();
    loose.clamp = false;
    const auto free = ExactSpring::trajectory(loose, 3000);
    EXPECT_NEAR(*std::max_element(free.begin(), free.end()), 1.22, 0.01);
    EXPECT_EQ(free.back(), 1);
    EXPECT_GT(free.size(), 1801u);

    EXPECT_EQ(ExactSpring::trajectory(loose, 0), std::vector<double>{0});
    EXPECT_EQ(ExactSpring::trajectory(SpringConfig::instant(), 10), (std::vector<double>{0, 1}));
}

TEST(SpringConfig, PresetsAndDerivedSprings) {
    EXPECT_EQ(SpringConfig::timelineDefault(), (SpringConfig{125, 12, 1.5, true, 0.002}));
    EXPECT_EQ(SpringConfig::instant(), (SpringConfig{1, 1, 0, true, 0.002}));
    EXPECT_EQ(SpringConfig::timelineDefault().loupeVariant(), (SpringConfig{187.5, 12, 1.5, true, 0.002}));
    EXPECT_EQ(SpringConfig::instant().loupeVariant(), SpringConfig::instant());
    EXPECT_EQ((SpringConfig{0, 3, 1, true, 0.1}.loupeVariant()), (SpringConfig{0, 3, 1, true, 0.1}));
    EXPECT_EQ((SpringConfig{250, 40, 2.25, false, 0.01}.merging(SpringConfig::instant())),
              (SpringConfig{1, 1, 0, false, 0.01}));
}

TEST(Spring1D, SubStepsOfAtMostA480thOfASecond) {
    const SpringConfig config{300, 10, 1, false, 1e-12};
    auto manual = [&](int count, double dt) {
        double x = 0;
        double v = 0;
        const double h = dt / count;
        for (int i = 0; i < count; ++i) {
            v += (-300 * (x - 1) - 10 * v) / 1 * h;
            x += v * h;
        }
        return x;
    };
    for (auto [dt, count] : {std::pair{1.0 / 120, 4}, std::pair{0.01, 5}, std::pair{0.001, 1}}) {
        Spring1D spring(0, config);
        spring.stepToward(1, dt);
        EXPECT_DOUBLE_EQ(spring.value, manual(count, dt)) << dt;
    }
}

TEST(Spring1D, RestsClampsAndTreatsMassZeroAsTiny) {
    // dt 0 does not move, but rests a spring within both thresholds; either threshold alone does not.
    struct RestCase {
        double offset;
        double velocity;
        bool rests;
    };
    for (const RestCase& c : {RestCase{0.00001, 0.001, true}, RestCase{0.00003, 0.001, false},
                              RestCase{0.00001, 0.003, false}}) {
        Spring1D spring(5 + c.offset, {100, 10, 1, false, 0.002});
        spring.velocity = c.velocity;
        spring.stepToward(5, 0);
        EXPECT_EQ(spring.value == 5 && spring.velocity == 0, c.rests) << c.offset << " " << c.velocity;
    }

    Spring1D clamped(0, {100000, 0, 1, true, 0.002});
    clamped.stepToward(1, 1.0 / 120);
    EXPECT_EQ(clamped.value, 1);
    EXPECT_EQ(clamped.velocity, 0);
    clamped.stepToward(1, 1.0 / 120);
    EXPECT_EQ(clamped.value, 1);

    Spring1D massless(0, {1, 0, 0, false, 1e-12});
    Spring1D tiny(0, {1, 0, 0.0001, false, 1e-12});
    massless.stepToward(1, 1.0 / 480);
    tiny.stepToward(1, 1.0 / 480);
    EXPECT_EQ(massless.value, tiny.value);

    Spring1D bad(3, SpringConfig::timelineDefault());
    bad.stepToward(4, std::nan(""));
    EXPECT_EQ(bad.value, 3);
}

}  // namespace
}  // namespace tavrin
