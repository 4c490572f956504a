#include <gtest/gtest.h>

#include <random>

#include "Support/TimelineFixtures.h"
#include "TavrinCore/Model/TimelineMap.h"

namespace tavrin {
namespace {

using testing::makeSlice;
using Ranges = std::vector<ClosedRange>;

struct MapCase {
    const char* name;
    std::vector<Slice> slices;
    std::vector<double> outputStarts;
    double durationMs;
    std::vector<std::pair<double, double>> sourceAtOutput;
    std::vector<std::pair<double, std::optional<double>>> outputAtSource;
    std::vector<std::pair<ClosedRange, Ranges>> sourceRanges;
};

TEST(TimelineMap, MapsBothWaysByTheTable) {
    const MapCase cases[] = {
        {"empty", {}, {}, 0, {{-5, -5}, {1234, 1234}}, {{0, std::nullopt}}, {{{0, 1000}, {}}}},
        {"one slice",
         {makeSlice(1000, 5000)},
         {0},
         4000,
         {{-50, 1000}, {0, 1000}, {2000, 3000}, {4000, 5000}, {4500, 5000}},
         {{1000, 0}, {5000, 4000}, {999, std::nullopt}, {5000.5, std::nullopt}},
         {{{1000, 2000}, {{2000, 3000}}}, {{-100, 9000}, {{1000, 5000}}}}},
        {"seam belongs to the later slice",
         {makeSlice(0, 1000), makeSlice(2000, 3000)},
         {0, 1000},
         2000,
         {{999, 999}, {1000, 2000}, {1500, 2500}},
         {{1000, 1000}, {2000, 1000}, {1500, std::nullopt}},
         {{{0, 1000}, {{0, 1000}, {2000, 2000}}}}},
        {"half speed",
         {makeSlice(0, 1000, 2)},
         {0},
         2000,
         {{500, 250}, {2000, 1000}},
         {{250, 500}},
         {{{0, 1000}, {{0, 500}}}}},
        {"time scale zero and near zero",
         {makeSlice(0, 1000, 0), makeSlice(1000, 2000, 1e-9)},
         {0, 0},
         1e-6,
         {{0, 1000}, {5, 1000.01}},  // the divisor is floored at 0.0001
         {{500, 0}, {2000, 1e-6}},
         {}},
        {"crossfade from the example",
         {makeSlice(0, 4000), makeSlice(10000, 12000, 1, 500.0)},
         {0, 3500},
         5500,
         {{3499, 3499}, {3500, 10000}, {3750, 10250}, {5500, 12000}, {9999, 12000}},
         {{4000, 4000}, {10000, 3500}},
         {{{3600, 3700}, {{3600, 3700}, {10100, 10200}}}}},
        {"crossfade longer than half a slice is cut to half the shorter",
         {makeSlice(0, 600), makeSlice(1000, 1400, 1, 1000.0)},
         {0, 400},
         800,
         {{400, 1000}},
         {},
         {}},
        {"crossfade on the first slice or not above zero has no effect",
         {makeSlice(0, 1000, 1, 300.0), makeSlice(2000, 3000, 1, 0.0), makeSlice(4000, 5000, 1, -20.0)},
         {0, 1000, 2000},
         3000,
         {},
         {},
         {}},
        {"a source stretch played twice maps through the earlier slice",
         {makeSlice(0, 1000), makeSlice(500, 1500)},
         {0, 1000},
         2000,
         {{1000, 500}},
         {{700, 700}, {1200, 1700}},
         {}},
        {"reordered slices",
         {makeSlice(5000, 6000), makeSlice(0, 1000)},
         {0, 1000},
         2000,
         {{500, 5500}, {1500, 500}},
         {{500, 1500}, {5500, 500}},
         {}},
        {"a partly requested freeze frame includes its frozen time",
         {makeSlice(0, 1000), makeSlice(4983.33, 5000, 180, std::nullopt, 5000.0)},
         {0, 1000},
         1000 + (5000 - 4983.33) * 180,
         {},
         {},
         {{{1000, 1100}, {{1000, 1000}, {4983.33, 5000}}}}},
    };
    for (const MapCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TimelineMap map(c.slices);
        EXPECT_EQ(map.outputStarts(), c.outputStarts);
        EXPECT_DOUBLE_EQ(map.durationMs(), c.durationMs);
        for (const auto& [output, source] : c.sourceAtOutput) {
            EXPECT_DOUBLE_EQ(map.sourceTimeAtOutput(output), source) << "output " << output;
        }
        for (const auto& [source, output] : c.outputAtSource) {
            const auto mapped = map.outputTimeAtSource(source);
            EXPECT_EQ(mapped.has_value(), output.has_value()) << "source " << source;
            if (mapped && output) {
                EXPECT_DOUBLE_EQ(*mapped, *output) << "source " << source;
            }
        }
        for (const auto& [output, ranges] : c.sourceRanges) {
            EXPECT_EQ(map.sourceRangesOfOutput(output), ranges) << output.lowerBound << "..." << output.upperBound;
        }
    }
}

TEST(TimelineMap, LookupsOfAnEmptyMap) {
    const TimelineMap map(std::vector<Slice>{});
    EXPECT_FALSE(map.sliceIndexAtOutput(0));
    EXPECT_EQ(map.sliceAtOutput(0), nullptr);
    EXPECT_FALSE(map.sourceHullOfOutput({0, 100}));
    EXPECT_EQ(map.crossfadeAt(0), 0);
    EXPECT_EQ(map.playbackDurationMs(100, 350), 250);
    EXPECT_EQ(map.sourceOffset(10, 40), 40);
}

TEST(TimelineMap, SliceLookupsOffsetsAndPlaybackLengths) {
    const TimelineMap map({makeSlice(0, 1000), makeSlice(2000, 3000, 2), makeSlice(5000, 6000, 1, 400.0)});
    EXPECT_EQ(map.outputStarts(), (std::vector<double>{0, 1000, 2600}));
    EXPECT_EQ(map.sliceIndexAtOutput(-10), 0u);
    EXPECT_EQ(map.sliceIndexAtOutput(2599), 1u);
    EXPECT_EQ(map.sliceIndexAtOutput(2600), 2u);
    EXPECT_EQ(map.sliceIndexAtOutput(1e9), 2u);
    EXPECT_EQ(map.sliceAtOutput(1500)->id, "2000-3000");
    EXPECT_EQ(map.crossfadeAt(2), 400);
    EXPECT_EQ(map.crossfadeAt(7), 0);

    EXPECT_EQ(map.sourceOffset(500, 1000), 1750);     // into the half-speed slice
    EXPECT_EQ(map.sourceOffset(500, -5000), -500);    // clamped at the start
    EXPECT_EQ(map.sourceOffset(1500, 300), 300);      // cut-away source: output taken as source
    EXPECT_EQ(map.playbackDurationMs(500, 2500), 1500);
    EXPECT_EQ(map.playbackDurationMs(500, 1500), 1000);  // the end is not played

    EXPECT_EQ(map.sourceHullOfOutput({500, 1500}), (ClosedRange{500, 2250}));
}

// The searching lookups give the answers of a plain walk over the slices, whatever the slices look like.
TEST(TimelineMap, SearchesAgreeWithAWalkOverTheSlices) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> coin(0, 5);
    for (int round = 0; round < 300; ++round) {
        std::vector<Slice> slices;
        double source = 0;
        const int count = 1 + round % 12;
        for (int i = 0; i < count; ++i) {
            const bool jumpBack = coin(random) == 0 && round % 3 == 0;
            const double start = jumpBack ? source - 500 * coin(random) : source + 100 * coin(random);
            const double end = start + 100 * coin(random);
            const double scale = std::array{1.0, 0.5, 2.0, 0.0, 1.0, 1.0}[coin(random)];
            const std::optional<double> fade = coin(random) < 2 ? std::optional(50.0 * coin(random)) : std::nullopt;
            slices.push_back(makeSlice(start, end, scale, fade));
            source = end;
        }
        const TimelineMap map(slices);
        for (double t = -150; t < source + 1500; t += 25) {
            std::size_t walked = 0;
            for (std::size_t i = map.outputStarts().size(); i-- > 0;) {
                if (map.outputStarts()[i] <= t) {
                    walked = i;
                    break;
                }
            }
            ASSERT_EQ(map.sliceIndexAtOutput(t), walked) << "round " << round << " output " << t;

            std::optional<double> expected;
            for (std::size_t i = 0; i < slices.size(); ++i) {
                if (slices[i].sourceStartMs <= t && t <= slices[i].sourceEndMs) {
                    expected = map.outputStarts()[i] + (t - slices[i].sourceStartMs) * slices[i].timeScale;
                    break;
                }
            }
            ASSERT_EQ(map.outputTimeAtSource(t), expected) << "round " << round << " source " << t;
        }
    }
}

}  // namespace
}  // namespace tavrin
