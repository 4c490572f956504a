#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "TavrinCore/DesignSystem/DialogSizing.h"
#include "TavrinCore/DesignSystem/KitAnimation.h"
#include "TavrinCore/DesignSystem/MotionPreference.h"
#include "TavrinCore/DesignSystem/WiggleTrack.h"

namespace tavrin {
namespace {

TEST(KitAnimation, TimingCurvesFollowTheirBezier) {
    const KitAnimation linear = KitAnimation::curve(0, 0, 1, 1, 2);
    EXPECT_NEAR(linear.progress(0.5), 0.25, 1e-9);
    EXPECT_EQ(linear.progress(-1), 0);
    EXPECT_EQ(linear.progress(2), 1);
    EXPECT_EQ(linear.progress(5), 1);

    // Ease-out (0, 0, 0.58, 1) at its midpoint in time is ahead of linear; ease-in-out is symmetric.
    EXPECT_GT(KitAnimation::easeOut(0.12).progress(0.06), 0.6);
    EXPECT_NEAR(KitAnimation::easeInOut(0.15).progress(0.075), 0.5, 1e-6);
    // The tile selection curve (0.23, 1, 0.32, 1) over 0.18 s: at t where x(t) = 0.5 the y is well past half.
    const KitAnimation tile = KitAnimation::curve(0.23, 1, 0.32, 1, 0.18);
    EXPECT_GT(tile.progress(0.09), 0.9);
    EXPECT_LT(tile.progress(0.09), 1);

    EXPECT_EQ(KitAnimation::none().progress(0), 1);
}

TEST(KitAnimation, SpringsFromResponseAndDampingFraction) {
    const SpringConfig config = KitAnimation::spring(0.3, 1).springConfig();
    const double omega = 2 * std::numbers::pi / 0.3;
    EXPECT_DOUBLE_EQ(config.stiffness, omega * omega);
    EXPECT_DOUBLE_EQ(config.damping, 2 * omega);
    EXPECT_EQ(config.mass, 1);
    EXPECT_FALSE(config.clamp);
}

// The largest value on the way from 0 to 100, and the seconds until the value rests on the target.
std::pair<double, double> run(const KitAnimation& animation) {
    AnimatedValue value(0);
    value.animateTo(100, animation);
    double peak = 0;
    double t = 0;
    bool moving = true;
    while (moving && t < 10) {
        moving = value.advance(1.0 / 120);
        t += 1.0 / 120;
        peak = std::max(peak, value.value());
    }
    EXPECT_EQ(value.value(), 100);
    return {peak, t};
}

TEST(AnimatedValue, SpringsSettleOnTheTargetAndOvershootOnlyWhenUnderdamped) {
    const auto [criticalPeak, criticalTime] = run(KitAnimation::spring(0.3, 1));
    EXPECT_LE(criticalPeak, 100.0001);
    EXPECT_LT(criticalTime, 1.5);
    const auto [bouncyPeak, bouncyTime] = run(KitAnimation::spring(0.15, 0.85));
    EXPECT_GT(bouncyPeak, 100.05);  // damping fraction 0.85 overshoots a little
    EXPECT_LT(bouncyPeak, 102);
    EXPECT_LT(bouncyTime, 1);

    const auto [curvePeak, curveTime] = run(KitAnimation::easeOut(0.12));
    EXPECT_EQ(curvePeak, 100);
    EXPECT_NEAR(curveTime, 0.12, 1.0 / 120 + 1e-9);

    AnimatedValue now(5);
    now.animateTo(9, KitAnimation::none());
    EXPECT_EQ(now.value(), 9);
    EXPECT_FALSE(now.isMoving());
}

TEST(AnimatedValue, ARetargetedSpringKeepsItsVelocity) {
    AnimatedValue value(0);
    value.animateTo(100, KitAnimation::spring(0.28, 0.9));
    value.advance(0.05);
    const double before = value.value();
    value.animateTo(0, KitAnimation::spring(0.28, 0.9));
    value.advance(0.005);
    EXPECT_GT(value.value(), before);  // still moving on toward the old target for a moment
}

TEST(WiggleTrack, PassesThroughItsKeyframesAndRepeats) {
    const double step = 1.0 / 3;
    const double keys[] = {0, 0, -2, 2, -1, 1, 0};
    for (int i = 0; i <= 6; ++i) {
        EXPECT_NEAR(WiggleTrack::offset(i * step), keys[i], 1e-9) << i;
        EXPECT_NEAR(WiggleTrack::offset(i * step + 2), keys[i], 1e-9) << i;
    }
    // Halfway from −2 to +2 the Hermite form gives (−2 + 2) / 2 + (m2 − m3) / 8 with the Catmull-Rom tangents
    // m2 = (2 − 0) / 2 and m3 = (−1 − (−2)) / 2.
    EXPECT_NEAR(WiggleTrack::offset(2.5 * step), (1.0 - 0.5) / 8, 1e-9);
    for (double t = 0; t < 2; t += 0.01) {
        EXPECT_LE(std::abs(WiggleTrack::offset(t)), 2.5);
    }
    EXPECT_EQ(WiggleTrack::shownOffset(2 * step, false, false), 0);
    EXPECT_EQ(WiggleTrack::shownOffset(2 * step, true, true), 0);
    EXPECT_NEAR(WiggleTrack::shownOffset(2 * step, true, false), -2, 1e-9);
}

TEST(DialogSizing, FirstReportIsAppliedWithoutAnimationAndLaterOnesAnimateWhileVisible) {
    EXPECT_EQ(DialogSizing::initialHeight(60), 100);
    EXPECT_EQ(DialogSizing::initialHeight(240), 240);

    DialogSizing sizing;
    const Rect frame(100, 50, 420, 100);
    auto change = sizing.report(60, frame, true);
    EXPECT_EQ(change.frame, Rect(100, 50, 420, 60));  // the top edge stays
    EXPECT_FALSE(change.animated);
    EXPECT_TRUE(sizing.settled);

    EXPECT_EQ(sizing.report(180, Rect(100, 50, 420, 60), true), (DialogSizing::Change{Rect(100, 50, 420, 180), true}));
    EXPECT_EQ(sizing.report(180, Rect(100, 50, 420, 60), false).animated, false);
    EXPECT_FALSE(sizing.report(60.5, Rect(100, 50, 420, 60), true).frame);
    EXPECT_FALSE(sizing.report(0, Rect(100, 50, 420, 60), true).frame);
    EXPECT_FALSE(sizing.report(-5, Rect(100, 50, 420, 60), true).frame);

    // Reports that change nothing still settle.
    DialogSizing fresh;
    EXPECT_FALSE(fresh.report(100.4, frame, true).frame);
    EXPECT_TRUE(fresh.settled);
}

TEST(MotionPreference, ReadsGtkEnableAnimations) {
    struct Case {
        const char* text;
        std::optional<bool> reduce;
    };
    const Case cases[] = {
        {"[Settings]\ngtk-enable-animations=false\n", true},
        {"[Settings]\ngtk-theme-name=Adwaita\ngtk-enable-animations = 0\n", true},
        {"[Settings]\ngtk-enable-animations=true", false},
        {"[Settings]\n# gtk-enable-animations=false\n", std::nullopt},
        {"[Other]\ngtk-enable-animations=false\n", std::nullopt},
        {"", std::nullopt},
        {"[Settings]\ngtk-enable-animations=maybe\n", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MotionPreference::reduceMotionFromGtkSettings(c.text), c.reduce) << c.text;
    }
}

}  // namespace
}  // namespace tavrin
