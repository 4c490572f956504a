#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "TavrinCore/Model/TimelineMap.h"
#include "TavrinCore/Motion/CutoutSpan.h"
#include "TavrinCore/Render/Analyses/CutoutSpanSampler.h"
#include "TavrinCore/Render/Analyses/MeshSampler.h"
#include "TavrinCore/Render/Mesh/MeshIntensity.h"
#include "TavrinCore/Render/Mesh/MeshPaletteTrack.h"
#include "TavrinCore/Render/Mesh/MeshSourcePalettes.h"

namespace tavrin {
namespace {

TEST(CutoutSpan, FrameSpanFromColumnCoverage) {
    struct Case {
        std::vector<std::uint8_t> mask;
        int width;
        int height;
        std::optional<CutoutSpan> span;
    };
    const std::vector<Case> cases = {
        {{0, 0, 0, 255, 0, 0, 0, 255}, 4, 2, CutoutSpan{0.75, 1.0}},
        // 10 in a column of height 2 stays below 2 × 0.04 × 255 = 20.4.
        {{0, 10, 0, 0, 0, 0, 0, 0}, 4, 2, std::nullopt},
        {{0, 11, 0, 0, 0, 10, 0, 0}, 4, 2, CutoutSpan{0.25, 0.5}},
        // An empty column between two occupied ones does not split the span.
        {{255, 0, 255, 0, 0, 0, 0, 0}, 4, 2, CutoutSpan{0.0, 0.75}},
        {{0, 0, 0, 255, 0, 0, 0}, 4, 2, std::nullopt},
        {{}, 0, 2, std::nullopt},
        {{255}, 1, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CutoutSpan::frameSpan(c.mask, c.width, c.height), c.span);
    }
}

TEST(CutoutSpan, CombinedTakesTheWiderMedians) {
    EXPECT_EQ(CutoutSpan::combined({{0.2, 0.6}}), (CutoutSpan{0.2, 0.6}));
    EXPECT_EQ(CutoutSpan::combined({{0.3, 0.7}, {0.2, 0.6}}), (CutoutSpan{0.2, 0.7}));
    EXPECT_EQ(CutoutSpan::combined({{0.1, 0.5}, {0.3, 0.9}, {0.2, 0.6}}), (CutoutSpan{0.2, 0.6}));
    EXPECT_FALSE(CutoutSpan::combined({}));
    EXPECT_FALSE(CutoutSpan::combined({{0.6, 0.4}}));
}

TEST(CutoutSpanSampler, SixteenSliceMiddles) {
    const std::vector<double> times = CutoutSpanSampler::sampleTimes(1600);
    ASSERT_EQ(times.size(), 16u);
    EXPECT_DOUBLE_EQ(times.front(), 50);
    EXPECT_DOUBLE_EQ(times[7], 750);
    EXPECT_DOUBLE_EQ(times.back(), 1550);
    for (const double duration : {0.0, -5.0, std::nan("")}) {
        EXPECT_EQ(CutoutSpanSampler::sampleTimes(duration), std::vector<double>{0.0});
    }
}

TEST(MeshSampler, SampleTimesLeaveOutTheLastFrame) {
    const std::vector<double> twenty = MeshSampler::sampleTimes(20000, 30);
    ASSERT_EQ(twenty.size(), 80u);
    EXPECT_EQ(twenty[1], 250);
    EXPECT_EQ(twenty.back(), 19750);

    const double usable = 600000 - 1000.0 / 60;
    const std::vector<double> long_ = MeshSampler::sampleTimes(600000, 60);
    ASSERT_EQ(long_.size(), 1800u);
    EXPECT_NEAR(long_[1], usable / 1799, 1e-9);
    EXPECT_NEAR(long_.back(), usable, 1e-6);

    EXPECT_EQ(MeshSampler::sampleTimes(30, 30), std::vector<double>{0.0});
    EXPECT_EQ(MeshSampler::sampleTimes(0, 0), std::vector<double>{0.0});
}

// A frame of one opaque colour, w × h.
std::vector<std::uint8_t> solid(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    std::vector<std::uint8_t> bytes;
    for (int i = 0; i < w * h; ++i) {
        bytes.insert(bytes.end(), {r, g, b, 255});
    }
    return bytes;
}

MeshSamples samplesOf(const std::vector<double>& times, const std::vector<std::vector<std::uint8_t>>& frames) {
    MeshSamples samples;
    samples.width = 4;
    samples.height = 4;
    samples.sourceMs = times;
    for (const auto& frame : frames) {
        samples.pixels.insert(samples.pixels.end(), frame.begin(), frame.end());
    }
    return samples;
}

std::vector<Oklab> labsAt(const MeshSourcePalettes& palettes, double ms) {
    std::vector<Oklab> out(MeshPalette::count);
    palettes.labAtSource(ms, out);
    return out;
}

void expectLabsNear(const std::vector<Oklab>& actual, const std::vector<Oklab>& expected, float tolerance = 1e-5F) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t k = 0; k < actual.size(); ++k) {
        EXPECT_NEAR(actual[k].L, expected[k].L, tolerance) << k;
        EXPECT_NEAR(actual[k].a, expected[k].a, tolerance) << k;
        EXPECT_NEAR(actual[k].b, expected[k].b, tolerance) << k;
    }
}

std::vector<Oklab> mixed(const std::vector<Oklab>& a, const std::vector<Oklab>& b, float f) {
    std::vector<Oklab> out;
    for (std::size_t k = 0; k < a.size(); ++k) {
        out.push_back({a[k].L + (b[k].L - a[k].L) * f, a[k].a + (b[k].a - a[k].a) * f, a[k].b + (b[k].b - a[k].b) * f});
    }
    return out;
}

TEST(MeshSourcePalettes, CompleteFramesOnlyAndBlendsBetweenSamples) {
    MeshSamples samples = samplesOf({0, 250, 500}, {solid(4, 4, 200, 30, 30), solid(4, 4, 30, 30, 200)});
    const MeshSourcePalettes palettes(samples, Rect01::full());
    // The third time promises a frame whose bytes are missing.
    ASSERT_EQ(palettes.sourceMs(), (std::vector<double>{0, 250}));
    EXPECT_EQ(palettes.spanStarts(), (std::vector<double>{0, 0}));
    EXPECT_FALSE(palettes.intensity());
    ASSERT_EQ(palettes.labs().size(), 2u);
    const auto& first = palettes.labs()[0];
    const auto& second = palettes.labs()[1];
    expectLabsNear(labsAt(palettes, 0), first);
    expectLabsNear(labsAt(palettes, -100), first);
    expectLabsNear(labsAt(palettes, 250), second);
    expectLabsNear(labsAt(palettes, 900), second);
    expectLabsNear(labsAt(palettes, 100), mixed(first, second, 0.4F));

    const MeshSourcePalettes empty(MeshSamples{}, Rect01::full());
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_EQ(empty.paletteAtSource(10), MeshPalette::fallback());
}

TEST(MeshSourcePalettes, JoinedSourcesSwitchAtTheLaterBaseTime) {
    const MeshSourcePalettes red(samplesOf({0, 1000}, {solid(4, 4, 220, 20, 20), solid(4, 4, 220, 20, 20)}),
                                 Rect01::full());
    const MeshSourcePalettes blue(samplesOf({0}, {solid(4, 4, 20, 20, 220)}), Rect01::full());
    // Out of order: sorted by base time.
    const MeshSourcePalettes joined = MeshSourcePalettes::joined({{5000, blue}, {0, red.mapped(0.5)}});
    EXPECT_EQ(joined.sourceMs(), (std::vector<double>{0, 1000, 5000}));
    EXPECT_EQ(joined.spanStarts(), (std::vector<double>{0, 0, 5000}));
    EXPECT_EQ(joined.intensity(), 0.5);
    expectLabsNear(labsAt(joined, 4999), joined.labs()[1]);
    expectLabsNear(labsAt(joined, 5000), joined.labs()[2]);
    expectLabsNear(labsAt(joined, 3000), joined.labs()[1]);

    const MeshSourcePalettes none = MeshSourcePalettes::joined({});
    EXPECT_TRUE(none.isEmpty());
    EXPECT_FALSE(none.intensity());

    const MeshSourcePalettes mapped = red.mapped(0.3);
    EXPECT_EQ(mapped.intensity(), 0.3);
    EXPECT_EQ(mapped.palettes()[0], MeshIntensity::apply(red.palettes()[0], 0.3));
    EXPECT_EQ(mapped.sourceMs(), red.sourceMs());
}

// Palettes of five distinct colours, given directly.
MeshPalette paletteOf(std::vector<Float3> colors) {
    return MeshPalette{std::move(colors)};
}

const std::vector<Float3> colorsA = {
    {0.8F, 0.1F, 0.1F}, {0.1F, 0.8F, 0.1F}, {0.1F, 0.1F, 0.8F}, {0.8F, 0.8F, 0.1F}, {0.1F, 0.8F, 0.8F}};

std::vector<Oklab> labsOf(const std::vector<Float3>& colors) {
    std::vector<Oklab> labs;
    for (const Float3& c : colors) {
        labs.push_back(Oklab::from(c));
    }
    return labs;
}

TEST(MeshPaletteTrack, EmptySourceGivesTheFallback) {
    const MeshSourcePalettes none({}, {}, 0.4, {});
    const MeshPaletteTrack track(none, TimelineMap());
    EXPECT_TRUE(track.isEmpty());
    EXPECT_EQ(track.paletteAtPlayback(500), MeshIntensity::apply(MeshPalette::fallback(), 0.4));
    const MeshPaletteTrack plain{MeshSourcePalettes(), TimelineMap()};
    EXPECT_EQ(plain.paletteAtPlayback(0), MeshPalette::fallback());
}

TEST(MeshPaletteTrack, RowsEveryHundredMillisecondsSmoothedOverASecond) {
    // A source whose colours change with time: every L rises by 0.01 per 100 ms of source time.
    std::vector<double> times;
    std::vector<MeshPalette> palettes;
    for (int i = 0; i <= 30; ++i) {
        times.push_back(i * 100.0);
        std::vector<Float3> colors;
        for (const Float3& c : colorsA) {
            colors.push_back({c.x * (0.5F + 0.01F * i), c.y * (0.5F + 0.01F * i), c.z * (0.5F + 0.01F * i)});
        }
        palettes.push_back(paletteOf(colors));
    }
    const MeshSourcePalettes source(times, palettes, std::nullopt, std::vector<double>(times.size(), 0.0));
    const MeshPaletteTrack track(source, TimelineMap({Slice{.id = "a", .sourceStartMs = 0, .sourceEndMs = 2000}}));
    ASSERT_EQ(track.grid().size(), 21u);
    expectLabsNear(track.grid()[0], source.labs()[0]);
    const auto meanOf = [&source](int from, int to) {
        std::vector<Oklab> mean(5);
        const auto n = static_cast<float>(to - from + 1);
        for (int r = from; r <= to; ++r) {
            for (int k = 0; k < 5; ++k) {
                mean[k].L += source.labs()[r][k].L / n;
                mean[k].a += source.labs()[r][k].a / n;
                mean[k].b += source.labs()[r][k].b / n;
            }
        }
        return mean;
    };
    expectLabsNear(track.grid()[12], meanOf(3, 12));
    expectLabsNear(track.grid()[2], meanOf(0, 2));

    // 150 ms: the even blend of rows 1 and 2; before 0 row 0; past the end the last row.
    const auto expectPalette = [](const MeshPalette& palette, const std::vector<Oklab>& labs) {
        ASSERT_EQ(palette.colors.size(), labs.size());
        for (std::size_t k = 0; k < labs.size(); ++k) {
            const Float3 linear = labs[k].toLinear();
            EXPECT_NEAR(palette.colors[k].x, linear.x, 1e-5);
            EXPECT_NEAR(palette.colors[k].y, linear.y, 1e-5);
            EXPECT_NEAR(palette.colors[k].z, linear.z, 1e-5);
        }
    };
    expectPalette(track.paletteAtPlayback(150), mixed(track.grid()[1], track.grid()[2], 0.5F));
    expectPalette(track.paletteAtPlayback(-300), track.grid()[0]);
    expectPalette(track.paletteAtPlayback(99999), track.grid().back());

    // At half speed the output runs twice as long and row i plays source time 50 × i.
    const MeshPaletteTrack slow(
        source, TimelineMap({Slice{.id = "a", .timeScale = 2, .sourceStartMs = 0, .sourceEndMs = 1000}}));
    ASSERT_EQ(slow.grid().size(), 21u);
    expectLabsNear(slow.grid()[1], mixed(source.labs()[0], mixed(source.labs()[0], source.labs()[1], 0.5F), 0.5F));

    // A zero-length output: one row.
    const MeshPaletteTrack instant(source, TimelineMap({Slice{.id = "a", .sourceStartMs = 500, .sourceEndMs = 500}}));
    ASSERT_EQ(instant.grid().size(), 1u);
    expectPalette(instant.paletteAtPlayback(800), instant.grid()[0]);
}

TEST(MeshPaletteTrack, ACutReordersItsFirstRowToTheSlotsBefore) {
    std::vector<Float3> rotated(colorsA.begin() + 1, colorsA.end());
    rotated.push_back(colorsA.front());
    // Source 0...1000 shows A; 1000...2000 shows A's colours in rotated slots.
    const MeshSourcePalettes source({0, 900, 1000, 2000},
                                    {paletteOf(colorsA), paletteOf(colorsA), paletteOf(rotated), paletteOf(rotated)},
                                    std::nullopt, {0, 0, 1000, 1000});
    // Play 0...500, then cut to 1000...1500.
    const TimelineMap timeline({Slice{.id = "a", .sourceStartMs = 0, .sourceEndMs = 500},
                                Slice{.id = "b", .sourceStartMs = 1000, .sourceEndMs = 1500}});
    const MeshPaletteTrack track(source, timeline);
    ASSERT_EQ(track.grid().size(), 11u);
    // Row 5 is the first after the cut: matched back to A's slots, so the mean over rows 0...5 is A.
    expectLabsNear(track.grid()[5], labsOf(colorsA), 1e-4F);
    // Row 6 is again in the source's own slots: its raw row is the rotated palette.
    std::vector<Oklab> expected(5);
    const auto a = labsOf(colorsA);
    const auto r = labsOf(rotated);
    for (int k = 0; k < 5; ++k) {
        expected[k] = {(6 * a[k].L + r[k].L) / 7, (6 * a[k].a + r[k].a) / 7, (6 * a[k].b + r[k].b) / 7};
    }
    expectLabsNear(track.grid()[6], expected, 1e-4F);

    // Without slices, time passes through and nothing is reordered.
    const MeshPaletteTrack plain(source, TimelineMap());
    ASSERT_EQ(plain.grid().size(), 1u);
    expectLabsNear(plain.grid()[0], a);
}

TEST(MeshPaletteTrack, MatchLeavesARowWithoutCloserRivals) {
    const std::vector<Oklab> previous = labsOf(colorsA);
    std::vector<Oklab> same = previous;
    MeshPaletteTrack::match(same, previous);
    EXPECT_EQ(same, previous);
    std::vector<Oklab> swapped = previous;
    std::swap(swapped[0], swapped[3]);
    MeshPaletteTrack::match(swapped, previous);
    EXPECT_EQ(swapped, previous);
}

TEST(MeshSamples, JSONNeedsEveryKey) {
    MeshSamples samples = samplesOf({0, 250}, {solid(4, 4, 1, 2, 3), solid(4, 4, 4, 5, 6)});
    const JSONTree tree = samples.encode();
    EXPECT_EQ(JSONTree::decode<MeshSamples>(JSONTree::parse(JSONTree::data(tree, false))), samples);
    for (const char* key : {"pixels", "width", "height", "sourceMs"}) {
        JSONTree damaged = tree;
        damaged.erase(key);
        EXPECT_THROW(JSONTree::decode<MeshSamples>(damaged), DecodingError) << key;
    }
    JSONTree notBase64 = tree;
    notBase64["pixels"] = JSONTree("@@@@");
    EXPECT_THROW(JSONTree::decode<MeshSamples>(notBase64), DecodingError);
}

}  // namespace
}  // namespace tavrin
