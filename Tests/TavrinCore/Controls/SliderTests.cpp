#include <gtest/gtest.h>

#include <cmath>

#include "TavrinCore/Controls/SliderTrack.h"
#include "TavrinCore/Controls/SliderValueEntry.h"

namespace tavrin {
namespace {

TEST(SliderTrack, MapsFractionsToTrackPositions) {
    const SliderTrack track{220, 10};
    EXPECT_EQ(track.travel(), 200);
    EXPECT_EQ(track.knobX(0.25), 60);
    EXPECT_EQ(track.knobX(1.5), track.knobX(1));
    EXPECT_EQ(track.knobX(-1), 10);
    EXPECT_EQ(track.fillWidth(0), 20);
    EXPECT_EQ(track.fillWidth(1), 220);
    EXPECT_EQ(track.fraction(110), 0.5);
    EXPECT_EQ(track.fraction(-50), 0);
    EXPECT_EQ(track.fraction(500), 1);

    for (const SliderTrack noTravel : {SliderTrack{20, 10}, SliderTrack{10, 10}}) {
        EXPECT_EQ(noTravel.travel(), 0);
        for (const double x : {-5.0, 10.0, 30.0}) {
            EXPECT_EQ(noTravel.fraction(x), 0);
            EXPECT_EQ(noTravel.knobX(x), 10);
        }
    }
}

TEST(SliderTrack, FractionsSnappingAndStops) {
    EXPECT_EQ(SliderTrack::fraction(5, {5, 5}), 0);
    EXPECT_EQ(SliderTrack::fraction(12, {0, 10}), 1);
    EXPECT_EQ(SliderTrack::fraction(2.5, {0, 10}), 0.25);

    struct Snap {
        double value;
        SliderRange range;
        std::optional<double> step;
        double expected;
    };
    const Snap snaps[] = {
        {10, {0, 10}, 3, 9},   {4.5, {0, 10}, 3, 6},  {-5, {0, 10}, 3, 0},    {7.3, {0, 10}, 0, 7.3},
        {7.3, {0, 10}, -1, 7.3}, {12, {0, 10}, std::nullopt, 10}, {0.3, {0, 0.3}, 0.1, 0.3},
        {1.26, {1, 2}, 0.25, 1.25}, {5, {5, 5}, 1, 5},
    };
    for (const Snap& s : snaps) {
        EXPECT_EQ(SliderTrack::snapped(s.value, s.range, s.step), s.expected) << s.value;
    }
    // Decimal steps whose last stop computes a rounding error past the end (3 × 0.1 + 0 is 0.30000000000000004)
    // stop at the end.
    for (const auto& [range, step] : {std::pair<SliderRange, double>{{0, 0.3}, 0.1}, {{0, 0.7}, 0.1}, {{0.1, 0.7}, 0.2},
                                      {{-0.3, 0}, 0.1}}) {
        for (int i = 0; i <= 14; ++i) {
            const double snapped = SliderTrack::value(i / 14.0, range, step);
            EXPECT_GE(snapped, range.lower) << range.upper << " " << i;
            EXPECT_LE(snapped, range.upper) << range.upper << " " << i;
        }
        EXPECT_EQ(SliderTrack::value(1, range, step), range.upper) << range.upper;
    }
    EXPECT_EQ(SliderTrack::value(0.5, {0, 10}, 3), 6);
    EXPECT_EQ(SliderTrack::value(2, {0, 10}, std::nullopt), 10);

    EXPECT_EQ(SliderTrack::stopFractions({0, 1}, 0.25), (std::vector<double>{0, 0.25, 0.5, 0.75, 1}));
    const std::vector<double> tenths = SliderTrack::stopFractions({0, 0.3}, 0.1);
    ASSERT_EQ(tenths.size(), 4u);
    EXPECT_EQ(tenths.back(), 1);
    EXPECT_TRUE(SliderTrack::stopFractions({0, 1}, std::nullopt).empty());
    EXPECT_TRUE(SliderTrack::stopFractions({0, 1}, 0).empty());
    EXPECT_EQ(SliderTrack::stopFractions({5, 5}, 1), (std::vector<double>{0}));
    EXPECT_EQ(SliderTrack::stopFractions({0, 10}, 3), (std::vector<double>{0, 0.3, 0.6, 0.9}));
}

TEST(SliderValueEntry, ReadsTheFirstNumberOfATypedText) {
    const std::pair<std::string, std::optional<double>> cases[] = {
        {"42 %", 42},        {"-0,5", -0.5},      {"\u22123", -3},      {"x: 1.25.3", 1.25},
        {"1,000", 1.0},      {"5.", 5},           {".5", 0.5},          {"1 2", 1},
        {"abc", std::nullopt}, {"", std::nullopt}, {"-", std::nullopt}, {"a-5", -5},
        {"ab12cd", 12},      {"  7", 7},          {"1-2", 1},           {"\u0663", std::nullopt},
        {"\u00bd", std::nullopt}, {"1\u03012", 2},  {"- 4", -4},          {"-x4", 4},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(SliderValueEntry::number(text), expected) << text;
    }
}

TEST(SliderValueEntry, TypedValuesAreReadInTheLabelsUnits) {
    const SliderValueEntry::Display percent = [](double v) { return std::to_string(std::lround(v * 100)) + " %"; };
    EXPECT_EQ(SliderValueEntry::value("50", percent, {0, 1}, 0.01), 0.5);
    EXPECT_EQ(SliderValueEntry::value("150", percent, {0, 1}, 0.01), 1);
    EXPECT_EQ(SliderValueEntry::value("-20 %", percent, {0, 1}, 0.01), 0);
    EXPECT_EQ(SliderValueEntry::value("abc", percent, {0, 1}, 0.01), std::nullopt);
    EXPECT_TRUE(SliderValueEntry::isEditable(percent, {0, 1}));

    const SliderValueEntry::Display same = [](double) { return std::string("Auto"); };
    const SliderValueEntry::Display constant = [](double) { return std::string("3 px"); };
    const SliderValueEntry::Display oneEnd = [](double v) { return v == 0 ? std::string("Off") : std::string("8"); };
    for (const auto& display : {same, constant, oneEnd}) {
        EXPECT_FALSE(SliderValueEntry::isEditable(display, {0, 1}));
        EXPECT_EQ(SliderValueEntry::value("5", display, {0, 1}, std::nullopt), std::nullopt);
    }
}

}  // namespace
}  // namespace tavrin
