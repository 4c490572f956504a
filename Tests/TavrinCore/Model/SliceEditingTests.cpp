#include <gtest/gtest.h>

#include <limits>

#include "Support/TimelineFixtures.h"
#include "TavrinCore/Model/SliceEditing.h"

namespace tavrin {
namespace {

using testing::makeSlice;
constexpr double F = SliceEditing::frameMs;

// What the tests compare of a slice: its stretch, speed, crossfade and freeze time.
struct Part {
    double start;
    double end;
    double timeScale = 1;
    std::optional<double> crossfadeInMs = std::nullopt;
    std::optional<double> freezeAtMs = std::nullopt;
};

void expectParts(const std::vector<Slice>& slices, const std::vector<Part>& parts) {
    ASSERT_EQ(slices.size(), parts.size());
    for (std::size_t i = 0; i < parts.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(slices[i].sourceStartMs, parts[i].start);
        EXPECT_DOUBLE_EQ(slices[i].sourceEndMs, parts[i].end);
        EXPECT_DOUBLE_EQ(slices[i].timeScale, parts[i].timeScale);
        EXPECT_EQ(slices[i].crossfadeInMs, parts[i].crossfadeInMs);
        EXPECT_EQ(slices[i].freezeAtMs.has_value(), parts[i].freezeAtMs.has_value());
        if (slices[i].freezeAtMs && parts[i].freezeAtMs) {
            EXPECT_DOUBLE_EQ(*slices[i].freezeAtMs, *parts[i].freezeAtMs);
        }
    }
}

// Every part keeps the id of the input slice at the same place, or has a fresh one no input slice has.
void expectIDs(const std::vector<Slice>& input, const std::vector<Slice>& output, const std::vector<int>& sameAs) {
    ASSERT_EQ(output.size(), sameAs.size());
    for (std::size_t i = 0; i < sameAs.size(); ++i) {
        if (sameAs[i] >= 0) {
            EXPECT_EQ(output[i].id, input[static_cast<std::size_t>(sameAs[i])].id) << i;
        } else {
            EXPECT_EQ(output[i].id.size(), 10u) << i;
            for (const Slice& slice : input) {
                EXPECT_NE(output[i].id, slice.id) << i;
            }
        }
    }
}

TEST(SliceEditing, SplitsAndFreezesByTheTable) {
    struct SplitCase {
        const char* name;
        std::vector<Slice> slices;
        double outputMs;
        std::vector<Part> parts;  // empty: refused, the list comes back unchanged
        std::vector<int> ids;
    };
    const std::vector<Slice> twoSlices = {makeSlice(0, 1000), makeSlice(2000, 3000, 1, 200.0)};
    const SplitCase splits[] = {
        {"exactly the minimum on the left", {makeSlice(0, 1000)}, 100, {{0, 100}, {100, 1000}}, {0, -1}},
        {"just below the minimum", {makeSlice(0, 1000)}, 99.9, {}, {}},
        {"just below the minimum on the right", {makeSlice(0, 1000)}, 900.1, {}, {}},
        {"empty list", {}, 0, {}, {}},
        {"at the seam the later slice is looked at", twoSlices, 800, {}, {}},
        {"the crossfade stays with the first half",
         twoSlices,
         1300,
         {{0, 1000}, {2000, 2500, 1, 200.0}, {2500, 3000}},
         {0, 1, -1}},
        {"half speed splits at the source time", {makeSlice(0, 1000, 2)}, 300, {{0, 150, 2}, {150, 1000, 2}}, {0, -1}},
    };
    for (const SplitCase& c : splits) {
        SCOPED_TRACE(c.name);
        const auto result = SliceEditing::split(c.slices, c.outputMs);
        EXPECT_EQ(SliceEditing::canSplit(c.slices, c.outputMs), !c.parts.empty());
        if (c.parts.empty()) {
            EXPECT_EQ(result, c.slices);
        } else {
            expectParts(result, c.parts);
            expectIDs(c.slices, result, c.ids);
        }
    }

    struct FreezeCase {
        const char* name;
        std::vector<Slice> slices;
        std::size_t index;
        double sourceMs;
        std::vector<Part> parts;  // empty: refused
        std::size_t freezeIndex;
        std::vector<int> ids;
    };
    const FreezeCase freezes[] = {
        {"in the middle",
         {makeSlice(0, 10000)},
         0,
         5000,
         {{0, 5000 - F}, {5000 - F, 5000, 180, std::nullopt, 5000.0}, {5000, 10000}},
         1,
         {0, -1, -1}},
        {"at the slice start: no head, the freeze takes the crossfade",
         {makeSlice(0, 1000), makeSlice(2000, 12000, 1, 300.0)},
         1,
         2000,
         {{0, 1000}, {2000, 2000 + F, 180, 300.0, 2000.0}, {2000 + F, 12000}},
         1,
         {0, -1, -1}},
        {"within the first frame the window starts at the slice start",
         {makeSlice(0, 1000)},
         0,
         5,
         {{0, F, 180, std::nullopt, 5.0}, {F, 1000}},
         0,
         {-1, -1}},
        {"past the end the window ends at the slice end",
         {makeSlice(0, 1000)},
         0,
         4000,
         {{0, 1000 - F}, {1000 - F, 1000, 180, std::nullopt, 1000.0}},
         1,
         {0, -1}},
        {"a remnant under half a frame is dropped",
         {makeSlice(0, 1000)},
         0,
         995,
         {{0, 995 - F}, {995 - F, 995, 180, std::nullopt, 995.0}},
         1,
         {0, -1}},
        {"a freeze frame is refused", {makeSlice(0, 100, 1, std::nullopt, 50.0)}, 0, 50, {}, 0, {}},
        {"a slice shorter than a frame is refused", {makeSlice(0, 16)}, 0, 8, {}, 0, {}},
        {"an invalid index is refused", {makeSlice(0, 1000)}, 1, 500, {}, 0, {}},
    };
    for (const FreezeCase& c : freezes) {
        SCOPED_TRACE(c.name);
        const auto result = SliceEditing::addFreezeFrame(c.slices, c.index, c.sourceMs, 3000);
        ASSERT_EQ(result.has_value(), !c.parts.empty());
        if (result) {
            expectParts(result->slices, c.parts);
            expectIDs(c.slices, result->slices, c.ids);
            EXPECT_EQ(result->index, c.freezeIndex);
        }
    }
}

TEST(SliceEditing, CutsSourceRanges) {
    const std::vector<Slice> one = {makeSlice(0, 1000, 1, 50.0)};
    const auto middle = SliceEditing::cut(one, 400, 600);
    expectParts(middle, {{0, 400, 1, 50.0}, {600, 1000}});
    expectIDs(one, middle, {0, -1});

    const auto head = SliceEditing::cut(one, 50, 600);
    expectParts(head, {{600, 1000}});
    expectIDs(one, head, {0});

    EXPECT_TRUE(SliceEditing::cut(one, 50, 950).empty());
    EXPECT_EQ(SliceEditing::cut(one, 1000, 2000), one);  // touching is not overlapping
    EXPECT_EQ(SliceEditing::cut(one, -500, 0), one);

    const std::vector<Slice> withFreeze = {makeSlice(0, 1000), makeSlice(500 - F, 500, 180, std::nullopt, 500.0),
                                           makeSlice(2000, 3000)};
    expectParts(SliceEditing::cut(withFreeze, 450, 2050), {{0, 450}, {2050, 3000}});
}

TEST(SliceEditing, BoundsTrimsAndMerges) {
    const std::vector<Slice> slices = {makeSlice(0, 150), makeSlice(1000, 2000), makeSlice(3000, 4000)};
    EXPECT_EQ(SliceEditing::bounds(slices, 1, 10000, nullptr), (ClosedRange{150, 3000}));
    EXPECT_EQ(SliceEditing::bounds(slices, 2, 10000, nullptr), (ClosedRange{2000, 10000}));
    EXPECT_FALSE(SliceEditing::hasStartTrim(slices, 0, nullptr));
    EXPECT_TRUE(SliceEditing::hasEndTrim(slices, 0, 10000, nullptr));
    EXPECT_TRUE(SliceEditing::hasTrim(slices, 2, 10000, nullptr));
    EXPECT_FALSE(SliceEditing::hasTrim({makeSlice(0, 10000)}, 0, 10000, nullptr));
    EXPECT_THROW(SliceEditing::bounds(slices, 3, 10000, nullptr), std::out_of_range);

    // The minimum length wins over the wanted time; the bounds stop a trim.
    expectParts(SliceEditing::trim(slices, 0, true, 100, 10000, nullptr), {{50, 150}, {1000, 2000}, {3000, 4000}});
    expectParts(SliceEditing::trim(slices, 1, true, -5, 10000, nullptr), {{0, 150}, {150, 2000}, {3000, 4000}});
    expectParts(SliceEditing::trim(slices, 2, false, 99999, 10000, nullptr), {{0, 150}, {1000, 2000}, {3000, 10000}});
    expectParts(SliceEditing::removeTrim(slices, 1, 10000, nullptr), {{0, 150}, {150, 3000}, {3000, 4000}});

    // With clips, the bounds are the clip's span and the slices that start inside it.
    const SourceSpans spans(5000, {ClipSource("c", ClipSource::Kind::video, "clips/c.mp4", "c.mp4", 60000, 8000,
                                              ClipFit::fit)});
    const std::vector<Slice> clipped = {makeSlice(1000, 2000), makeSlice(61000, 62000), makeSlice(64000, 65000),
                                        makeSlice(3000, 4000)};
    EXPECT_EQ(SliceEditing::bounds(clipped, 1, 0, &spans), (ClosedRange{60000, 64000}));
    EXPECT_EQ(SliceEditing::bounds(clipped, 2, 0, &spans), (ClosedRange{62000, 68000}));
    EXPECT_EQ(SliceEditing::bounds(clipped, 3, 0, &spans), (ClosedRange{2000, 5000}));
    expectParts(SliceEditing::trim(clipped, 2, false, 99999, 0, &spans),
                {{1000, 2000}, {61000, 62000}, {64000, 68000}, {3000, 4000}});

    // Merging takes the neighbour's stretch, keeps the id and refuses to join two sources.
    const auto merged = SliceEditing::merge(slices, 1, true, nullptr);
    expectParts(merged, {{0, 150}, {1000, 4000}});
    EXPECT_EQ(merged[1].id, slices[1].id);
    expectParts(SliceEditing::merge(slices, 1, false, nullptr), {{0, 2000}, {3000, 4000}});
    EXPECT_EQ(SliceEditing::merge(slices, 2, true, nullptr), slices);
    EXPECT_EQ(SliceEditing::merge(slices, 0, false, nullptr), slices);
    EXPECT_EQ(SliceEditing::merge(clipped, 0, true, &spans), clipped);
    expectParts(SliceEditing::merge(clipped, 1, true, &spans), {{1000, 2000}, {61000, 65000}, {3000, 4000}});
}

}  // namespace
}  // namespace tavrin
