#include <gtest/gtest.h>

#include "Support/MovieBuilder.h"
#include "Support/TemporaryDirectory.h"
#include "TavrinCore/Media/MediaAsset.h"
#include "TavrinCore/Media/MediaError.h"

namespace tavrin {
namespace {

using testing::MovieSpec;
using testing::TemporaryDirectory;

TEST(MediaAsset, ProbesTracksSizesTransformsAndTimeRanges) {
    TemporaryDirectory folder;
    MovieSpec spec;
    spec.frameCount = 15;
    spec.audioSeconds = 0.5;
    spec.displayMatrix = AffineTransform{0, 1, -1, 0, 48, 0};
    writeMovie(folder / "movie.mp4", spec);

    const auto asset = MediaAsset::open(folder / "movie.mp4");
    ASSERT_EQ(asset->tracks().size(), 2u);
    const MediaTrack* video = asset->firstTrack(MediaType::video);
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video->naturalSize, (Size{64, 48}));
    EXPECT_EQ(video->preferredTransform, (AffineTransform{0, 1, -1, 0, 48, 0}));
    EXPECT_EQ(displaySize(video->naturalSize, video->preferredTransform), (Size{48, 64}));
    EXPECT_DOUBLE_EQ(video->timeRange.start.toSeconds(), 0);
    EXPECT_DOUBLE_EQ(video->timeRange.duration.toSeconds(), 0.5);
    const MediaTrack* audio = asset->firstTrack(MediaType::audio);
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(audio->sampleRate, 48000);
    EXPECT_EQ(MediaAsset::open(folder / "movie.mp4"), asset);
}

TEST(MediaAsset, HLSChannelKeepsItsFirstTimestamp) {
    TemporaryDirectory folder;
    MovieSpec spec;
    spec.frameCount = 60;
    spec.videoStartSeconds = 0.5;
    const auto channel = writeHLSChannel(folder.path(), "channel-1-display-0.m3u8", spec);
    std::string joined = testing::readFile(channel.initSegment);
    for (const auto& segment : channel.mediaSegments) {
        joined += testing::readFile(segment);
    }
    folder.write("joined.mp4", joined);
    const auto asset = MediaAsset::open(folder / "joined.mp4");
    const MediaTrack* video = asset->firstTrack(MediaType::video);
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(channel.mediaSegments.size(), 2u);
    EXPECT_DOUBLE_EQ(video->timeRange.start.toSeconds(), 0.5);
    EXPECT_DOUBLE_EQ(video->timeRange.duration.toSeconds(), 2);
}

TEST(MediaAsset, UnreadableFilesThrow) {
    TemporaryDirectory folder;
    folder.write("empty.mp4", "");
    folder.write("text.mp4", "not a movie");
    for (const char* name : {"empty.mp4", "text.mp4", "missing.mp4"}) {
        EXPECT_THROW(MediaAsset::open(folder / name), MediaError) << name;
    }
}

}  // namespace
}  // namespace tavrin
