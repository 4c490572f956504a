#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "Support/MovieBuilder.h"
#include "Support/TemporaryDirectory.h"
#include "TavrinCore/Foundation/StudioError.h"
#include "TavrinCore/Media/HLSPlaylist.h"
#include "TavrinCore/Media/MediaAsset.h"
#include "TavrinCore/Media/MediaError.h"
#include "TavrinCore/Media/VideoTrackDecoder.h"
#include "TavrinCore/Platform/FileSystem.h"

namespace tavrin {
namespace {

using testing::HLSChannel;
using testing::MovieSpec;
using testing::TemporaryDirectory;
namespace fs = std::filesystem;

class HLSJoin : public ::testing::Test {
protected:
    void SetUp() override {
        MovieSpec spec;
        spec.frameCount = 90;
        spec.videoStartSeconds = 0.25;
        channel = testing::writeHLSChannel(folder / "recording", "channel-1-display-0.m3u8", spec);
    }
    std::string joinedBytes() const {
        std::string bytes = testing::readFile(channel.initSegment);
        for (const auto& segment : channel.mediaSegments) {
            bytes += testing::readFile(segment);
        }
        return bytes;
    }
    std::vector<fs::path> cacheFiles() const {
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(folder / "cache")) {
            files.push_back(entry.path().filename());
        }
        return files;
    }
    void expectError(const std::string& message) {
        try {
            HLSPlaylist::join(channel.playlist, folder / "cache");
            ADD_FAILURE() << "joined";
        } catch (const std::exception& error) {
            EXPECT_NE(std::string(error.what()).find(message), std::string::npos) << error.what();
        }
        EXPECT_FALSE(fs::exists(folder / "cache/channel-1-display-0.mp4"));
        EXPECT_TRUE(cacheFiles().empty()) << "no work file is left";
    }

    TemporaryDirectory folder;
    HLSChannel channel;
};

TEST_F(HLSJoin, JoinsInitialisationAndMediaSegmentsIntoAPlayableMovie) {
    ASSERT_EQ(channel.mediaSegments.size(), 3u);
    const fs::path movie = HLSPlaylist::join(channel.playlist, folder / "cache");
    EXPECT_EQ(movie, folder / "cache/channel-1-display-0.mp4");
    EXPECT_EQ(testing::readFile(movie), joinedBytes());
    EXPECT_EQ(cacheFiles(), (std::vector<fs::path>{"channel-1-display-0.mp4"}));
    const auto asset = MediaAsset::open(movie);
    const MediaTrack* video = asset->firstTrack(MediaType::video);
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video->timeRange, (MediaTimeRange{MediaTime::seconds(0.25), MediaTime::seconds(3)}));
    VideoTrackDecoder decoder(movie, video->index);
    const VideoFrame* frame = decoder.frameAt(MediaTime::seconds(0.25 + 2.5));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(testing::frameIndexOf(frame->frame->data[0], frame->frame->linesize[0], 64, 48), 75);
}

TEST_F(HLSJoin, ReusesTheMovieUntilThePlaylistIsNewer) {
    const fs::path movie = HLSPlaylist::join(channel.playlist, folder / "cache");
    // Same date as the playlist: reused as it stands, whatever is in it.
    folder.write("cache/channel-1-display-0.mp4", "kept");
    fs::last_write_time(movie, fs::last_write_time(channel.playlist));
    HLSPlaylist::join(channel.playlist, folder / "cache");
    EXPECT_EQ(testing::readFile(movie), "kept");
    // A second older than the playlist: joined again.
    fs::last_write_time(movie, fs::last_write_time(channel.playlist) - std::chrono::seconds(1));
    HLSPlaylist::join(channel.playlist, folder / "cache");
    EXPECT_EQ(testing::readFile(movie), joinedBytes());
    // A playlist without a date (here: gone) never makes a joined movie stale.
    fs::remove(channel.playlist);
    EXPECT_EQ(HLSPlaylist::join(channel.playlist, folder / "cache"), movie);
}

TEST_F(HLSJoin, DamagedPlaylistsJoinWhatTheyListOrFailWithoutPublishing) {
    // Without the end tag and with CR LF endings: joined from what it lists.
    std::vector<std::pair<std::string, double>> listed;
    for (const auto& segment : channel.mediaSegments) {
        listed.emplace_back(segment.filename().string(), 1);
    }
    testing::HLSOptions open;
    open.endList = false;
    open.crlf = true;
    folder.write("recording/channel-1-display-0.m3u8",
                 testing::playlistText(channel.initSegment.filename().string(), listed, open));
    EXPECT_EQ(testing::readFile(HLSPlaylist::join(channel.playlist, folder / "cache")), joinedBytes());
    fs::remove_all(folder / "cache");

    // A truncated last segment is joined as it is, and the movie still opens and decodes what it holds.
    const std::string last = testing::readFile(channel.mediaSegments.back());
    folder.write("recording/" + channel.mediaSegments.back().filename().string(), last.substr(0, last.size() / 2));
    const fs::path movie = HLSPlaylist::join(channel.playlist, folder / "cache");
    VideoTrackDecoder decoder(movie, MediaAsset::open(movie)->firstTrack(MediaType::video)->index);
    for (int i = 0; i < 100; i += 7) {
        decoder.frameAt(MediaTime::make(i, 30));
    }
    fs::remove_all(folder / "cache");

    fs::remove(channel.mediaSegments[1]);
    expectError("Missing media: missing segment channel-1-display-0-0002.m4s of channel-1-display-0.m3u8");
    folder.write("recording/channel-1-display-0.m3u8", "#EXTM3U\n#EXT-X-ENDLIST\n");
    expectError("Missing media: empty playlist channel-1-display-0.m3u8");
    folder.write("recording/channel-1-display-0.m3u8", "#EXTM3U\n../../secret.m4s\n");
    expectError("Invalid project: the path “../../secret.m4s” leads outside “recording”");
    folder.write("secret.m4s", "not part of the recording");
    fs::create_directory_symlink(folder.path(), folder / "recording/outside");
    folder.write("recording/channel-1-display-0.m3u8", "#EXTM3U\noutside/secret.m4s\n");
    expectError("Invalid project: the path “outside/secret.m4s” leads outside “recording”");
    folder.write("recording/channel-1-display-0.m3u8", "#EXTM3U\n\xFF\xFE\n");
    expectError("channel-1-display-0.m3u8”: not UTF-8 text");
    fs::remove(channel.playlist);
    EXPECT_THROW(HLSPlaylist::join(channel.playlist, folder / "cache"), FileSystemError);
}

TEST_F(HLSJoin, ConcurrentJoinsOfOneChannelAgree) {
    std::vector<std::thread> joins;
    std::vector<std::string> results(4);
    for (std::size_t i = 0; i < results.size(); ++i) {
        joins.emplace_back([&, i] { results[i] = testing::readFile(HLSPlaylist::join(channel.playlist, folder / "cache")); });
    }
    for (auto& join : joins) {
        join.join();
    }
    for (const std::string& result : results) {
        EXPECT_EQ(result, joinedBytes());
    }
    EXPECT_EQ(cacheFiles().size(), 1u);
}

}  // namespace
}  // namespace tavrin
