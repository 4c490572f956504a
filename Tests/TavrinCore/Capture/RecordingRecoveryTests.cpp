#include <gtest/gtest.h>

#include "Support/MovieBuilder.h"
#include "Support/TemporaryDirectory.h"
#include "TavrinCore/Capture/RecordingRecovery.h"
#include "TavrinCore/Foundation/JSONTree.h"
#include "TavrinCore/Model/ProjectDocument.h"

namespace fs = std::filesystem;

namespace tavrin {
namespace {

using testing::TemporaryDirectory;
using testing::readFile;
using Outcome = RecordingRecovery::Outcome;

// A checkpoint of a take that started at 10 s: a screen and a microphone channel, a camera that began 400 ms
// in, a session without a start and one that began after the playable end.
constexpr std::string_view checkpoint = R"({
  "recorders": [
    {"id": "channel-0-cursor", "type": "cursor", "configuration": {}, "cursorImagesFolder": "cursors",
     "cursorsInfoFile": "cursors.json"},
    {"id": "channel-1-display", "type": "display", "configuration": {"custom": [1, 2]},
     "sessions": [{"durationMs": 3000, "processTimeStartMs": 10000, "processTimeEndMs": 13000,
                   "unixStartMs": 500000, "unixEndMs": 503000, "outputFilename": "channel-1-display-0.m3u8"}]},
    {"id": "channel-4-webcam", "type": "webcam",
     "sessions": [{"durationMs": 2600, "processTimeStartMs": 10400, "processTimeEndMs": 13000,
                   "outputFilename": "channel-4-webcam-0.m3u8"},
                  {"durationMs": 1, "processTimeEndMs": 1},
                  {"durationMs": 1, "processTimeStartMs": 99000, "processTimeEndMs": 1}]},
    {"id": "channel-2-microphone", "type": "microphone",
     "sessions": [{"durationMs": 3000, "processTimeStartMs": 10000, "processTimeEndMs": 13000,
                   "outputFilename": "channel-2-microphone-0.m3u8"}]}
  ],
  "sessions": [{"durationMs": 3000, "processTimeStartMs": 10000, "processTimeEndMs": 13000, "unixStartMs": 500000,
                "unixEndMs": 503000}],
  "state": "recording",
  "ruvozizazureVersion": "tavrin-1",
  "extra": {"kept": true}
})";

std::string playlist(const std::vector<std::pair<std::string, double>>& segments, bool ended = false) {
    testing::HLSOptions options;
    options.endList = ended;
    return testing::playlistText("channel-1-display-0-0000.mp4", segments, options);
}

class Recovery : public ::testing::Test {
protected:
    TemporaryDirectory folder;
    fs::path package = folder / "Demo 2024-03-01 12:00:00.tavrin";

    void write(std::string_view relative, std::string_view text) {
        folder.write((package.filename() / relative).string(), text);
    }
    void writeTake(std::string_view metadata = checkpoint) {
        write("recording/metadata.json", metadata);
        write("recording/channel-1-display-0.m3u8",
              playlist({{"channel-1-display-0-0001.m4s", 2}, {"channel-1-display-0-0002.m4s", 2},
                        {"channel-1-display-0-0003.m4s", 2}, {"channel-1-display-0-0004.m4s", 1.5}}));
        // Already closed, without a final line break.
        write("recording/channel-2-microphone-0.m3u8", "#EXTM3U\n#EXTINF:2.0,\na.m4s\n#EXT-X-ENDLIST");
        // Open, without a final line break.
        write("recording/channel-4-webcam-0.m3u8", "#EXTM3U\n#EXTINF:2.0,\nb.m4s");
    }
};

TEST_F(Recovery, CompletesACutOffTakeIntoAProject) {
    writeTake();
    const auto closedBefore = fs::last_write_time(package / "recording/channel-2-microphone-0.m3u8");
    EXPECT_EQ(RecordingRecovery::recover(package), Outcome::recovered(7'500));

    const JSONTree metadata = JSONTree::parse(readFile(package / "recording/metadata.json"));
    const JSONTree expected = JSONTree::parse(R"({
      "recorders": [
        {"id": "channel-0-cursor", "type": "cursor", "configuration": {}, "cursorImagesFolder": "cursors",
         "cursorsInfoFile": "cursors.json"},
        {"id": "channel-1-display", "type": "display", "configuration": {"custom": [1, 2]},
         "sessions": [{"durationMs": 7500, "processTimeStartMs": 10000, "processTimeEndMs": 17500,
                       "unixStartMs": 500000, "unixEndMs": 507500, "outputFilename": "channel-1-display-0.m3u8"}]},
        {"id": "channel-4-webcam", "type": "webcam",
         "sessions": [{"durationMs": 7100, "processTimeStartMs": 10400, "processTimeEndMs": 17500,
                       "outputFilename": "channel-4-webcam-0.m3u8"},
                      {"durationMs": 7500, "processTimeStartMs": 10000, "processTimeEndMs": 17500},
                      {"durationMs": 0, "processTimeStartMs": 99000, "processTimeEndMs": 17500}]},
        {"id": "channel-2-microphone", "type": "microphone",
         "sessions": [{"durationMs": 7500, "processTimeStartMs": 10000, "processTimeEndMs": 17500,
                       "outputFilename": "channel-2-microphone-0.m3u8"}]}
      ],
      "sessions": [{"durationMs": 7500, "processTimeStartMs": 10000, "processTimeEndMs": 17500, "unixStartMs": 500000,
                    "unixEndMs": 507500}],
      "state": "complete",
      "ruvozizazureVersion": "tavrin-1",
      "extra": {"kept": true}
    })");
    EXPECT_EQ(JSONTree::data(metadata, true), JSONTree::data(expected, true));

    // Every playlist is closed; one that was closed already is left alone.
    EXPECT_TRUE(readFile(package / "recording/channel-1-display-0.m3u8").ends_with("#EXTINF:1.500000,\nchannel-1-display-0-0004.m4s\n#EXT-X-ENDLIST\n"));
    EXPECT_EQ(readFile(package / "recording/channel-4-webcam-0.m3u8"), "#EXTM3U\n#EXTINF:2.0,\nb.m4s\n#EXT-X-ENDLIST\n");
    EXPECT_EQ(fs::last_write_time(package / "recording/channel-2-microphone-0.m3u8"), closedBefore);

    // The project is named after its package and opens.
    const ProjectDocument document = ProjectDocument::open(package);
    EXPECT_EQ(document.name, "Demo 2024-03-01 12:00:00");
    EXPECT_EQ(document.recordingDurationMs(), 7'500);
    EXPECT_EQ(RecordingRecovery::recover(package), Outcome::alreadyComplete());
}

TEST_F(Recovery, CompleteMetadataWithoutAProjectIsRepairedAgain) {
    std::string metadata(checkpoint);
    metadata.replace(metadata.find("\"recording\""), 11, "\"complete\"");
    writeTake(metadata);
    EXPECT_EQ(RecordingRecovery::recover(package), Outcome::recovered(7'500));
    EXPECT_TRUE(fs::exists(package / "project.json"));
}

TEST_F(Recovery, AnExternalDeviceTakeIsMeasuredByItsDeviceChannel) {
    std::string metadata(checkpoint);
    metadata.replace(metadata.find("\"display\""), 9, "\"externalDevice\"");
    writeTake(metadata);
    EXPECT_EQ(RecordingRecovery::recover(package), Outcome::recovered(7'500));
}

TEST_F(Recovery, PackagesWithoutWhatRecoveryNeedsAreLeftAsTheyAre) {
    const auto replaced = [](std::string_view from, std::string_view to) {
        std::string text(checkpoint);
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    // The root session's start is the last one of the text.
    std::string noRootStart(checkpoint);
    const std::string_view rootStart = "\"processTimeStartMs\": 10000";
    noRootStart.replace(noRootStart.rfind(rootStart), rootStart.size(), "\"processTimeStartMs\": \"x\"");
    struct Case {
        std::string name;
        std::optional<std::string> metadata;
        std::string screenPlaylist;
    };
    const std::string good = playlist({{"channel-1-display-0-0001.m4s", 2}});
    const std::vector<Case> cases = {
        {"no metadata", std::nullopt, good},
        {"not JSON", "{", good},
        {"not an object", "[1]", good},
        {"no screen recorder", replaced("\"display\"", "\"window\""), good},
        {"no playlist name", replaced("\"outputFilename\": \"channel-1-display-0.m3u8\"", "\"other\": 1"), good},
        {"no root start", noRootStart, good},
        {"no entries", std::string(checkpoint), playlist({})},
        {"zero length", std::string(checkpoint), playlist({{"channel-1-display-0-0001.m4s", 0}})},
        {"no playlist", std::string(checkpoint), ""},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        fs::remove_all(package);
        fs::create_directories(package / "recording");
        if (testCase.metadata) {
            write("recording/metadata.json", *testCase.metadata);
        }
        if (!testCase.screenPlaylist.empty()) {
            write("recording/channel-1-display-0.m3u8", testCase.screenPlaylist);
        }
        const std::string before = testCase.metadata ? readFile(package / "recording/metadata.json") : "";
        EXPECT_EQ(RecordingRecovery::recover(package), Outcome::unrecoverable());
        EXPECT_FALSE(fs::exists(package / "project.json"));
        if (testCase.metadata) {
            EXPECT_EQ(readFile(package / "recording/metadata.json"), before);
        }
    }
}

TEST(RecoveryPlaylist, LengthIsTheSumOfItsReadableDurations) {
    TemporaryDirectory folder;
    struct Case {
        std::string text;
        std::optional<double> ms;
    };
    const std::vector<Case> cases = {
        {"#EXTM3U\n#EXTINF:2.00000,\na\n#EXTINF:2.00000,\nb\n#EXTINF:2.00000,\nc\n#EXTINF:1.5,\nd\n", 7'500},
        {"#EXTINF:abc,\nx\r\n#EXTINF:1.25\r\ny\r\n", 1'250},
        {"#EXTM3U\n#EXT-X-TARGETDURATION:2\n", std::nullopt},
        {"\xff\xfe#EXTINF:2,\n", std::nullopt},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.text);
        EXPECT_EQ(RecordingRecovery::playlistDurationMs(folder.write("p.m3u8", testCase.text)), testCase.ms);
    }
    EXPECT_EQ(RecordingRecovery::playlistDurationMs(folder / "missing.m3u8"), std::nullopt);
}

}  // namespace
}  // namespace tavrin
