#include <gtest/gtest.h>

#include "Support/TemporaryDirectory.h"
#include "TavrinCore/Capture/TakeMetadata.h"
#include "TavrinCore/Foundation/JSONTree.h"
#include "TavrinCore/Model/RecordingMetadata.h"
#include "TavrinCore/Platform/AtomicFile.h"

namespace fs = std::filesystem;

namespace tavrin {
namespace {

using testing::TemporaryDirectory;
using testing::readFile;

constexpr double now = 1'709'294'400'000;

// The same JSON text as the writer makes of a literal: sorted keys, shortest numbers, pretty.
std::string canonical(std::string_view json) { return JSONTree::data(JSONTree::parse(json), true); }

std::string written(const TakeMetadata& metadata, double endMs, std::string_view state) {
    return JSONTree::data(metadata.tree(endMs, state, now), true);
}

TEST(TakeMetadata, ADisplayTakeWithEveryChannel) {
    TakeMetadata metadata;
    metadata.startUptimeMs = 10'000;
    metadata.bounds = {100, 50, 1440, 900};
    metadata.scale = 2;
    metadata.displayID = 1;
    metadata.excludedWindowIDs = {42};
    metadata.excludeDesktopIcons = true;
    metadata.includedProcessIDs = {101, 202};
    metadata.capturesKeys = true;
    metadata.camera = TakeMetadata::Camera{"cam-1", 1280, 720, 30, 400};
    metadata.hasMicrophone = true;
    metadata.hasSystemAudio = true;

    const std::string session = R"("durationMs": 10000, "processTimeStartMs": 10000, "processTimeEndMs": 20000,
                                   "unixStartMs": 1709294390000, "unixEndMs": 1709294400000)";
    const std::string expected = R"({
      "recorders": [
        {"id": "channel-0-cursor", "type": "cursor", "configuration": {},
         "cursorImagesFolder": "cursors", "cursorsInfoFile": "cursors.json"},
        {"id": "channel-0-input", "type": "input", "configuration": {"captureKeyStrokes": true},
         "sessions": [{)" + session + R"(, "mouseMovesFilename": "mousemoves-0.json",
                       "mouseClicksFilename": "mouseclicks-0.json", "keyStrokesFilename": "keystrokes-0.json"}]},
        {"id": "channel-1-display", "type": "display",
         "configuration": {"cropRect": {"x": 100, "y": 50, "width": 1440, "height": 900,
                                        "yAxis": "topBasedIncreasingDownwards"},
                           "excludeFinderDesktopIcons": true, "excludedWindowIds": [42], "displayId": 1},
         "sessions": [{)" + session + R"(, "outputFilename": "channel-1-display-0.m3u8", "recordingScale": 0.5,
                       "displayRefreshRate": 60, "colorSpace": "sRGB",
                       "bounds": {"x": 100, "y": 50, "width": 1440, "height": 900}}]},
        {"id": "channel-4-webcam", "type": "webcam", "configuration": {"deviceId": "cam-1"},
         "sessions": [{"durationMs": 9600, "processTimeStartMs": 10400, "processTimeEndMs": 20000,
                       "unixStartMs": 1709294390400, "unixEndMs": 1709294400000,
                       "outputFilename": "channel-4-webcam-0.m3u8", "deviceFrameRate": 30,
                       "videoSize": {"width": 1280, "height": 720}}]},
        {"id": "channel-2-microphone", "type": "microphone", "configuration": {},
         "sessions": [{)" + session + R"(, "outputFilename": "channel-2-microphone-0.m3u8"}]},
        {"id": "channel-3-system-audio", "type": "systemAudio", "configuration": {"includedProcessIds": [101, 202]},
         "sessions": [{)" + session + R"(, "outputFilename": "channel-3-system-audio-0.m3u8"}]}
      ],
      "sessions": [{)" + session + R"(}],
      "state": "recording",
      "ruvozizazureVersion": "tavrin-1"
    })";
    EXPECT_EQ(written(metadata, 20'000, "recording"), canonical(expected));

    // The readers find every channel.
    const RecordingMetadata decoded = JSONTree::decode<RecordingMetadata>(metadata.tree(20'000, "complete", now));
    EXPECT_EQ(decoded.displayRecorder()->id, "channel-1-display");
    EXPECT_EQ(decoded.webcamRecorder()->id, "channel-4-webcam");
    EXPECT_EQ(decoded.microphoneRecorder()->id, "channel-2-microphone");
    EXPECT_EQ(decoded.systemAudioRecorder()->id, "channel-3-system-audio");
    EXPECT_EQ(decoded.state, "complete");
}

TEST(TakeMetadata, ScreenOnlyTakesAndOddTimes) {
    TakeMetadata metadata;
    metadata.startUptimeMs = 5'000;
    metadata.bounds = {0, 0, 800, 600};
    const JSONTree tree = metadata.tree(6'500.5, "complete", now);
    const auto& recorders = *tree.find("recorders")->arrayIf();
    ASSERT_EQ(recorders.size(), 3u);
    EXPECT_EQ(recorders[0].find("type")->string(), "cursor");
    EXPECT_EQ(recorders[1].find("type")->string(), "input");
    EXPECT_EQ(recorders[2].find("type")->string(), "display");
    EXPECT_EQ(recorders[1].find("configuration")->find("captureKeyStrokes")->boolean(), false);
    const JSONTree& display = recorders[2];
    EXPECT_EQ(display.find("configuration")->find("displayId"), nullptr);
    EXPECT_EQ(*display.find("configuration")->find("excludedWindowIds"), JSONTree::array());
    EXPECT_EQ(*display.find("sessions")->arrayIf()->front().find("displayRefreshRate")->integerIf(), 60);
    EXPECT_EQ(tree.find("sessions")->arrayIf()->front().find("durationMs")->number(), 1'500.5);

    // An end before the start: no length, and the wall-clock start is the end.
    const JSONTree backwards = metadata.tree(4'000, "recording", now);
    const JSONTree& session = backwards.find("sessions")->arrayIf()->front();
    EXPECT_EQ(session.find("durationMs")->number(), 0);
    EXPECT_EQ(session.find("unixStartMs")->number(), session.find("unixEndMs")->number());

    // A camera that began after the take's end is given no length.
    metadata.camera = TakeMetadata::Camera{std::nullopt, 640, 480, 30, 9'000};
    const JSONTree late = metadata.tree(6'000, "recording", now);
    const JSONTree& webcam = late.find("recorders")->arrayIf()->at(3);
    EXPECT_EQ(webcam.find("configuration")->find("deviceId")->string(), "");
    EXPECT_EQ(webcam.find("sessions")->arrayIf()->front().find("durationMs")->number(), 0);
    EXPECT_EQ(webcam.find("sessions")->arrayIf()->front().find("processTimeStartMs")->number(), 6'000);
}

TEST(TakeMetadata, DeviceTakes) {
    struct Case {
        double width;
        double height;
        std::string orientation;
    };
    for (const Case& testCase : {Case{1170, 2532, "portrait"}, Case{2532, 1170, "landscape"}, Case{1000, 1000, "portrait"}}) {
        TakeMetadata metadata;
        metadata.startUptimeMs = 1'000;
        metadata.bounds = {0, 0, testCase.width, testCase.height};
        metadata.externalDeviceID = "device-9";
        const JSONTree tree = metadata.tree(3'000, "complete", now);
        const auto& recorders = *tree.find("recorders")->arrayIf();
        ASSERT_EQ(recorders.size(), 3u);
        const JSONTree& device = recorders[2];
        EXPECT_EQ(device.find("id")->string(), "channel-1-external-device");
        EXPECT_EQ(device.find("type")->string(), "externalDevice");
        EXPECT_EQ(device.find("configuration")->find("deviceId")->string(), "device-9");
        const JSONTree& video = device.find("sessions")->arrayIf()->front();
        EXPECT_EQ(video.find("outputFilename")->string(), "channel-1-external-device-video-0.m3u8");
        EXPECT_EQ(video.find("changesFilename")->string(), "channel-1-external-device-video-0-changes.json");
        EXPECT_EQ(video.find("videoOrientation")->string(), testCase.orientation);
        EXPECT_EQ(video.find("videoSize")->find("width")->number(), testCase.width);
        EXPECT_EQ(device.find("audioSessions")->arrayIf()->front().find("outputFilename")->string(),
                  "channel-1-external-device-audio-0.m3u8");
    }
    TakeMetadata metadata;
    metadata.startUptimeMs = 1'000;
    EXPECT_EQ(JSONTree::data(metadata.orientationChanges(3'000, now), true),
              canonical(R"([{"animation": "instant", "processTimeStartMs": 1000, "unixStartMs": 1709294398000,
                             "videoRotationAngleForHorizontalLevel": 0}])"));
}

TEST(TakeMetadata, WritesTheLogsAndThenTheMetadata) {
    TemporaryDirectory folder;
    TakeMetadata metadata;
    metadata.startUptimeMs = 1'000;
    metadata.externalDeviceID = "device-9";
    InputLogSnapshot logs;
    logs.mouseClicks.push_back(MouseEvent("mouseDown", 10, 20, 1'500, std::nullopt, std::nullopt, "left"));
    metadata.write(folder.path(), 2'000, "recording", now, logs);
    EXPECT_EQ(readFile(folder / "mousemoves-0.json"), "[]");
    EXPECT_EQ(readFile(folder / "keystrokes-0.json"), "[]");
    EXPECT_EQ(readFile(folder / "cursors.json"), "[]");
    EXPECT_EQ(readFile(folder / "mouseclicks-0.json"),
              R"([{"button":"left","processTimeMs":1500,"type":"mouseDown","x":10,"y":20}])");
    EXPECT_TRUE(fs::exists(folder / "channel-1-external-device-video-0-changes.json"));
    const std::string first = readFile(folder / "metadata.json");
    EXPECT_EQ(first, written(metadata, 2'000, "recording"));

    // A failed write keeps the previous metadata whole.
    AtomicFile::ScopedFault fault(AtomicFile::Step::rename, "metadata.json");
    EXPECT_THROW(metadata.write(folder.path(), 3'000, "complete", now, logs), AtomicFileError);
    EXPECT_EQ(readFile(folder / "metadata.json"), first);
}

}  // namespace
}  // namespace tavrin
