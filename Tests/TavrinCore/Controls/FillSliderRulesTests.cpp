#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "TavrinCore/Controls/FillSliderRules.h"
#include "TavrinCore/Controls/SliderMetrics.h"

namespace tavrin {
namespace {

TEST(SliderMetrics, SizesOfEachControlSize) {
    struct Row {
        SliderSize size;
        SliderMetrics metrics;
        double inset;
        Size lens, pill, line;
        double tick, divider;
    };
    // Knob inset round(round(h/2)/2 + 1.5); lens round(h/2) × (h + 4); pill round(.32h) × round(.68h); tick
    // max(round(.2h), 3); divider round(.55h).
    const Row rows[] = {
        {SliderSize::mini, {18, 5, SliderFont::subheadline, 10}, 6, {9, 22}, {6, 12}, {2, 9}, 4, 10},
        {SliderSize::small, {24, 7, SliderFont::callout, 12}, 8, {12, 28}, {8, 16}, {2, 12}, 5, 13},
        {SliderSize::regular, {28, 8, SliderFont::body, 14}, 9, {14, 32}, {9, 19}, {2, 14}, 6, 15},
    };
    for (const Row& r : rows) {
        const SliderMetrics m = SliderMetrics::forSize(r.size);
        EXPECT_EQ(m, r.metrics);
        EXPECT_EQ(m.knobInset(), r.inset);
        EXPECT_EQ(m.lensSize(), r.lens);
        EXPECT_EQ(m.pillSize(), r.pill);
        EXPECT_EQ(m.lineSize(), r.line);
        EXPECT_EQ(m.tickHeight(), r.tick);
        EXPECT_EQ(m.dividerHeight(), r.divider);
    }
    EXPECT_EQ(sliderKnobLook(true, true), SliderKnobLook::lens);
    EXPECT_EQ(sliderKnobLook(false, true), SliderKnobLook::pill);
    EXPECT_EQ(sliderKnobLook(false, false), SliderKnobLook::line);
}

TEST(FillSliderRules, DragsMapThePointerOntoTheRange) {
    const SliderTrack track{200, 9};  // h 28: the knob centre runs from 9 to 191
    EXPECT_EQ(FillSliderRules::knobX(0, {0, 100}, track), 9);
    EXPECT_EQ(FillSliderRules::knobX(100, {0, 100}, track), 191);
    struct Drag {
        double x;
        SliderRange range;
        std::optional<double> step;
        double expected;
    };
    const Drag drags[] = {
        {100, {0, 100}, std::nullopt, 50},  // the middle of the travel
        {191, {0, 1}, 0.3, 0.9},            // the last whole step, not the upper bound
        {500, {0, 1}, 0.3, 0.9},
        {-40, {0, 1}, 0.3, 0},
        {9 + 182 * 0.14, {0, 1}, 0.3, 0},    // 0.14 rounds to step 0
        {9 + 182 * 0.16, {0, 1}, 0.3, 0.3},  // 0.16 rounds to step 1
        {150, {5, 5}, std::nullopt, 5},      // an empty range always gives its bound
        {std::nan(""), {2, 4}, std::nullopt, 2},
    };
    for (const Drag& d : drags) {
        EXPECT_DOUBLE_EQ(FillSliderRules::dragValue(d.x, track, d.range, d.step), d.expected) << d.x;
    }
    // A travel narrower than two insets: the knob rests at the inset and every drag gives fraction 0.
    const SliderTrack narrow{12, 9};
    EXPECT_EQ(FillSliderRules::knobX(70, {0, 100}, narrow), 9);
    EXPECT_EQ(FillSliderRules::dragValue(11, narrow, {0, 100}, std::nullopt), 0);
}

TEST(FillSliderRules, ValuesThatAreNotNumbersAreRefused) {
    const SliderTrack track{200, 9};
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(FillSliderRules::knobX(nan, {0, 1}, track), 9);
    EXPECT_EQ(SliderTrack::fraction(nan, {0, 1}), 0);
    EXPECT_EQ(SliderTrack::fraction(1, {0, inf}), 0);
    EXPECT_EQ(SliderTrack::value(nan, {3, 7}, std::nullopt), 3);
    // A range without finite bounds maps a typed number to no number at all, which is refused.
    const SliderValueEntry::Display display = [inf](double v) {
        return v == inf ? std::string("100") : std::string("0");
    };
    EXPECT_EQ(SliderValueEntry::value("50", display, {-inf, inf}, std::nullopt), std::nullopt);
    EXPECT_EQ(SliderValueEntry::value("50", display, {0, inf}, std::nullopt), inf);
}

TEST(FillSliderRules, TicksKeepClearOfTheTitleAndTheKnob) {
    const SliderTrack track{200, 9};
    // Stops 0, .25, .5, .75, 1 at 9, 54.5, 100, 145.5, 191.
    EXPECT_EQ(FillSliderRules::tickXs({0, 1}, 0.25, track, 300, 0), (std::vector<double>{9, 54.5, 100, 145.5, 191}));
    EXPECT_EQ(FillSliderRules::tickXs({0, 1}, 0.25, track, 102.9, 54.5), (std::vector<double>{145.5, 191}));
    EXPECT_EQ(FillSliderRules::tickXs({0, 1}, 0.25, track, 103.1, 0), (std::vector<double>{9, 54.5, 100, 145.5, 191}));
    EXPECT_TRUE(FillSliderRules::tickXs({0, 1}, std::nullopt, track, 9, 0).empty());
}

TEST(FillSliderRules, TypedValuesReadInTheDisplaysScale) {
    const SliderValueEntry::Display percent = [](double v) { return std::to_string(int(std::lround(v * 100))) + "%"; };
    const SliderValueEntry::Display wordAtStart = [](double v) {
        return v == 0 ? std::string("Off") : std::to_string(v);
    };
    const SliderValueEntry::Display none;
    EXPECT_TRUE(FillSliderRules::canEnter(true, true, &percent, {0, 1}));
    EXPECT_FALSE(FillSliderRules::canEnter(false, true, &percent, {0, 1}));
    EXPECT_FALSE(FillSliderRules::canEnter(true, false, &percent, {0, 1}));
    EXPECT_FALSE(FillSliderRules::canEnter(true, true, &wordAtStart, {0, 1}));
    EXPECT_FALSE(FillSliderRules::canEnter(true, true, &none, {0, 1}));
    EXPECT_FALSE(FillSliderRules::canEnter(true, true, nullptr, {0, 1}));

    const std::pair<const char*, std::optional<double>> typed[] = {
        {"50", 0.5}, {"50 %", 0.5}, {"1,5", 0.015}, {"-5", 0}, {"250", 1}, {"letters", std::nullopt},
    };
    for (const auto& [text, expected] : typed) {
        const std::optional<double> v = SliderValueEntry::value(text, percent, {0, 1}, std::nullopt);
        ASSERT_EQ(v.has_value(), expected.has_value()) << text;
        if (v) {
            EXPECT_DOUBLE_EQ(*v, *expected) << text;
        }
    }
    // A stepped slider over 5 steps labelled 10...50 reads 32 as step 2 (30).
    const SliderValueEntry::Display label = [](double v) { return std::to_string(int(std::lround(v)) * 10 + 10); };
    EXPECT_EQ(SliderValueEntry::value("32", label, FillSliderRules::steppedRange(5), 1), 2);
}

TEST(FillSliderRules, SteppedSlidersAndReset) {
    EXPECT_EQ(FillSliderRules::steppedRange(5), (SliderRange{0, 4}));
    EXPECT_EQ(FillSliderRules::steppedRange(1), (SliderRange{0, 0}));
    EXPECT_EQ(FillSliderRules::steppedRange(-3), (SliderRange{0, 0}));
    EXPECT_EQ(SliderTrack::stopFractions(FillSliderRules::steppedRange(5), 1),
              (std::vector<double>{0, 0.25, 0.5, 0.75, 1}));
    EXPECT_EQ(FillSliderRules::steppedIndex(2.5), 3);
    EXPECT_EQ(FillSliderRules::steppedIndex(1.49), 1);
    EXPECT_EQ(FillSliderRules::steppedIndex(std::nan("")), 0);
    // Dragging to the middle of 5 steps picks index 2.
    EXPECT_EQ(
        FillSliderRules::steppedIndex(FillSliderRules::dragValue(100, {200, 9}, FillSliderRules::steppedRange(5), 1)),
        2);
    EXPECT_FALSE(FillSliderRules::canReset(1, 1.0000005));
    EXPECT_TRUE(FillSliderRules::canReset(1, 1.00001));
    EXPECT_TRUE(FillSliderRules::canReset(std::nan(""), 1));
}

}  // namespace
}  // namespace tavrin
