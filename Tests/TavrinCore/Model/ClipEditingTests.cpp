#include <gtest/gtest.h>

#include "Support/TimelineFixtures.h"
#include "TavrinCore/Model/ClipEditing.h"
#include "TavrinCore/Model/SliceEditing.h"

namespace tavrin {
namespace {

using testing::makeSlice;
using testing::makeZoom;

std::vector<std::string> idsOf(const std::vector<Slice>& slices) {
    std::vector<std::string> ids;
    for (const auto& slice : slices) {
        ids.push_back(slice.id);
    }
    return ids;
}

ClipSource clip(std::string id, ClipSource::Kind kind, double baseMs, double durationMs) {
    return ClipSource(id, kind, "clips/" + id, id, baseMs, durationMs, ClipFit::fit);
}

TEST(ClipEditing, SlicesForClips) {
    const Slice video = ClipEditing::sliceFor(clip("v", ClipSource::Kind::video, 60'000, 4'500), 3000);
    EXPECT_EQ(video.sourceStartMs, 60'000);
    EXPECT_EQ(video.sourceEndMs, 64'500);
    EXPECT_EQ(video.timeScale, 1);
    EXPECT_EQ(video.volume, 1);
    EXPECT_FALSE(video.crossfadeInMs);
    EXPECT_EQ(video.id.size(), 10u);
    const Slice image = ClipEditing::sliceFor(clip("i", ClipSource::Kind::image, 60'000, ClipSource::imageSpanMs),
                                              ClipEditing::imageDefaultMs);
    EXPECT_EQ(image.sourceEndMs, 63'000);
}

TEST(ClipEditing, InsertsIntoTheSlicePlayingAtATime) {
    const std::vector<Slice> slices = {makeSlice(0, 10'000, 1, std::nullopt, std::nullopt, "A"),
                                       makeSlice(20'000, 30'000, 1, std::nullopt, std::nullopt, "B"),
                                       makeSlice(40'000, 50'000, 1, std::nullopt, std::nullopt, "C")};
    const std::vector<Slice> added = {makeSlice(60'000, 61'000, 1, std::nullopt, std::nullopt, "N")};
    using IDs = std::vector<std::string>;
    EXPECT_EQ(idsOf(ClipEditing::insertAtOutput(slices, added, 10'040)), (IDs{"A", "N", "B", "C"}));
    EXPECT_EQ(idsOf(ClipEditing::insertAtOutput(slices, added, 19'960)), (IDs{"A", "B", "N", "C"}));
    const auto split = ClipEditing::insertAtOutput(slices, added, 15'000);
    ASSERT_EQ(split.size(), 5u);
    EXPECT_EQ(split[1].id, "B");
    EXPECT_EQ(split[1].sourceEndMs, 25'000);
    EXPECT_EQ(split[2].id, "N");
    EXPECT_EQ(split[3].sourceStartMs, 25'000);
    EXPECT_EQ(idsOf(ClipEditing::insertAtOutput({}, added, 5)), IDs{"N"});

    EXPECT_EQ(idsOf(ClipEditing::insertAfterClipAtOutput(slices, added, 15'000)), (IDs{"A", "B", "N", "C"}));
    EXPECT_EQ(idsOf(ClipEditing::insertAfterClipAtOutput({}, added, 15'000)), IDs{"N"});
}

TEST(ClipEditing, MovesKeepEverySourceInOrder) {
    const SourceSpans spans(9'000, {clip("c", ClipSource::Kind::video, 60'000, 5'000)});
    const Slice h1 = makeSlice(0, 5'000, 1, std::nullopt, std::nullopt, "H1");
    const Slice h2 = makeSlice(5'000, 9'000, 1, std::nullopt, std::nullopt, "H2");
    const Slice c = makeSlice(60'000, 65'000, 1, std::nullopt, std::nullopt, "C");
    using IDs = std::vector<std::string>;
    const std::vector<Slice> order = {h1, c, h2};
    EXPECT_TRUE(ClipEditing::keepsSourceOrder(order, spans));
    EXPECT_FALSE(ClipEditing::keepsSourceOrder({h2, c, h1}, spans));
    EXPECT_TRUE(ClipEditing::keepsSourceOrder({}, spans));

    EXPECT_EQ(idsOf(ClipEditing::move(order, 2, 3, 0, spans)), (IDs{"H1", "H2", "C"}));
    EXPECT_EQ(idsOf(ClipEditing::move(order, 1, 2, 0, spans)), (IDs{"C", "H1", "H2"}));
    EXPECT_EQ(idsOf(ClipEditing::move(order, 0, 1, 3, spans)), (IDs{"C", "H1", "H2"}));  // H1 may not pass H2
    EXPECT_EQ(idsOf(ClipEditing::move({h1, h2}, 1, 2, 0, spans)), (IDs{"H1", "H2"}));
    // A move to the run's own place or the gap right after it changes nothing, nor does a bad run.
    EXPECT_EQ(ClipEditing::move(order, 1, 2, 2, spans), order);
    EXPECT_EQ(ClipEditing::move(order, 1, 2, 1, spans), order);
    EXPECT_EQ(ClipEditing::move(order, 1, 1, 0, spans), order);
    EXPECT_EQ(ClipEditing::move(order, -1, 1, 3, spans), order);
    EXPECT_EQ(ClipEditing::move(order, 2, 4, 0, spans), order);
}

TEST(ClipEditing, RebasesEverythingThatStartsInASpan) {
    ProjectScene scene;
    scene.slices = {makeSlice(60'000, 61'000, 1, std::nullopt, std::nullopt, "in"),
                    makeSlice(61'500, 61'500 + SliceEditing::frameMs, 180, std::nullopt, 61'510.0, "freeze"),
                    makeSlice(59'000, 60'500, 1, std::nullopt, std::nullopt, "before")};
    scene.zooms = {makeZoom(62'000, 63'000, "z")};
    scene.masks.push_back(SceneMask{});
    scene.masks[0].sourceStartMs = 65'000;
    scene.masks[0].sourceEndMs = 66'000;
    scene.tavrinExportRange = ExportRange(60'500.0, std::nullopt);

    EXPECT_EQ(ClipEditing::rebase(scene, {100'000, 105'000}, 40'000), scene);

    const ProjectScene moved = ClipEditing::rebase(scene, {60'000, 65'000}, 40'000);
    EXPECT_EQ(moved.slices[0].sourceStartMs, 100'000);
    EXPECT_EQ(moved.slices[0].sourceEndMs, 101'000);
    EXPECT_EQ(moved.slices[1].freezeAtMs, 101'510);
    EXPECT_EQ(moved.slices[2], scene.slices[2]);  // starts before the span
    EXPECT_EQ(moved.zooms[0].sourceStartMs, 102'000);
    EXPECT_EQ(moved.masks[0].sourceEndMs, 106'000);  // a start on the span's end is inside
    EXPECT_EQ(moved.tavrinExportRange, ExportRange(100'500.0, std::nullopt));
}

TEST(ClipEditing, ImageDurations) {
    const SourceSpans spans(9'000, {clip("i", ClipSource::Kind::image, 60'000, ClipSource::imageSpanMs)});
    const std::vector<Slice> slices = {makeSlice(60'000, 63'000, 2)};
    EXPECT_EQ(ClipEditing::setImageDuration(slices, 0, 20, spans)[0].sourceEndMs, 60'050);
    EXPECT_EQ(ClipEditing::setImageDuration(slices, 0, 10'000'000, spans)[0].sourceEndMs,
              60'000 + ClipSource::imageSpanMs);
    EXPECT_EQ(ClipEditing::setImageDuration(slices, 1, 20, spans), slices);
}

}  // namespace
}  // namespace tavrin
