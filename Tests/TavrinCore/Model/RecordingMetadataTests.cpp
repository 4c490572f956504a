#include <gtest/gtest.h>

#include <string>

#include "TavrinCore/Model/RecordingMetadata.h"

namespace tavrin {
namespace {

// A take as the recording engine writes it, with the keys it writes that the records do not declare.
constexpr std::string_view takeJSON = R"({
  "recorders": [
    {"id": "channel-0-cursor", "type": "cursor", "cursorImagesFolder": "cursors", "cursorsInfoFile": "cursors.json",
     "configuration": {"showsCursor": true}},
    {"id": "channel-0-input", "type": "input", "sessions": [
      {"durationMs": 4000, "processTimeStartMs": 1000, "processTimeEndMs": 5000, "unixStartMs": 1700000000000,
       "unixEndMs": 1700000004000, "mouseMovesFilename": "mousemoves-0.json",
       "mouseClicksFilename": "mouseclicks-0.json", "keyStrokesFilename": "keystrokes-0.json"}]},
    {"id": "channel-1-display", "type": "display", "configuration": {"fps": 60}, "sessions": [
      {"durationMs": 4000.5, "processTimeStartMs": 1000, "processTimeEndMs": 5000.5,
       "outputFilename": "channel-1-display-0.m3u8", "bounds": {"x": 10, "y": 20, "width": 300, "height": 200},
       "recordingScale": 0.5, "displayRefreshRate": 60, "colorSpace": "sRGB"}]},
    {"id": "channel-4-webcam", "type": "webcam", "sessions": [
      {"durationMs": 4000, "processTimeStartMs": 1000, "processTimeEndMs": 5000,
       "outputFilename": "channel-4-webcam-0.m3u8", "videoSize": {"width": 1280, "height": 720},
       "deviceFrameRate": 30}]},
    {"id": "channel-2-microphone", "type": "microphone", "sessions": [
      {"durationMs": 4000, "processTimeStartMs": 1000, "processTimeEndMs": 5000,
       "outputFilename": "channel-2-microphone-0.m3u8"}]},
    {"id": "channel-3-system-audio", "type": "systemAudio", "sessions": []}
  ],
  "sessions": [{"durationMs": 4000, "processTimeStartMs": 1000, "processTimeEndMs": 5000,
                "unixStartMs": 1700000000000, "unixEndMs": 1700000004000}],
  "state": "complete",
  "ruvozizazureVersion": "tavrin-1"
})";

TEST(RecordingMetadata, DecodesATakeAndFindsEachRole) {
    const auto metadata = RecordingMetadata::fromData(takeJSON);
    ASSERT_EQ(metadata.recorders.size(), 6u);
    EXPECT_EQ(metadata.state, "complete");
    EXPECT_EQ(metadata.ruvozizazureVersion, "tavrin-1");
    ASSERT_TRUE(metadata.sessions);
    EXPECT_EQ(metadata.sessions->at(0).unixEndMs, 1700000004000.0);

    ASSERT_NE(metadata.displayRecorder(), nullptr);
    const RecorderSession& screen = metadata.displayRecorder()->sessions->at(0);
    EXPECT_EQ(screen.durationMs, 4000.5);
    EXPECT_EQ(screen.displayRefreshRate, 60.0);
    EXPECT_EQ(screen.recordingScale, 0.5);
    EXPECT_EQ(screen.colorSpace, "sRGB");
    EXPECT_FALSE(screen.unixStartMs);
    ASSERT_TRUE(screen.bounds);
    EXPECT_EQ(screen.bounds->cgRect(), Rect(10, 20, 300, 200));

    EXPECT_EQ(metadata.inputRecorder()->sessions->at(0).keyStrokesFilename, "keystrokes-0.json");
    EXPECT_EQ(metadata.cursorRecorder()->cursorsInfoFile, "cursors.json");
    EXPECT_FALSE(metadata.cursorRecorder()->sessions);
    EXPECT_EQ(metadata.webcamRecorder()->sessions->at(0).videoSize, (RecorderSession::VideoSize{1280, 720}));
    EXPECT_EQ(metadata.microphoneRecorder()->id, "channel-2-microphone");
    EXPECT_EQ(metadata.systemAudioRecorder()->id, "channel-3-system-audio");
    EXPECT_FALSE(metadata.isExternalDevice());
}

TEST(RecordingMetadata, EncodingDropsUndeclaredKeysAndWritesNoNulls) {
    const auto metadata = RecordingMetadata::fromData(takeJSON);
    const JSONTree encoded = JSONTree::encode(metadata);
    const std::string text = JSONTree::data(encoded, false);
    EXPECT_EQ(text.find("configuration"), std::string::npos);
    EXPECT_EQ(text.find("deviceFrameRate"), std::string::npos);
    EXPECT_EQ(text.find("null"), std::string::npos);
    EXPECT_EQ(JSONTree::decode<RecordingMetadata>(encoded), metadata);

    const RecorderSession bare(10, 20, 30);
    const JSONTree bareTree = bare.encode();
    std::vector<std::string> names;
    for (const auto& [key, value] : *bareTree.objectIf()) {
        names.push_back(key);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"durationMs", "processTimeEndMs", "processTimeStartMs"}));
}

TEST(RecordingMetadata, LookupsTakeTheFirstMatchInFileOrder) {
    const auto recorders = [](std::initializer_list<std::string> types) {
        JSONTree::Array list;
        for (const auto& type : types) {
            list.push_back(JSONTree(JSONTree::Object{{"id", JSONTree("r-" + type)}, {"type", JSONTree(type)}}));
        }
        return JSONTree::decode<RecordingMetadata>(JSONTree(JSONTree::Object{{"recorders", JSONTree(list)}}));
    };

    const auto empty = RecordingMetadata::fromData(R"({"recorders": []})");
    EXPECT_EQ(empty.displayRecorder(), nullptr);
    EXPECT_EQ(empty.inputRecorder(), nullptr);
    EXPECT_EQ(empty.recorderOfType({}), nullptr);
    EXPECT_FALSE(empty.isExternalDevice());

    const auto windowFirst = recorders({"window", "display"});
    EXPECT_EQ(windowFirst.displayRecorder()->type, "window");

    EXPECT_FALSE(recorders({"display", "externalDevice"}).isExternalDevice());
    EXPECT_TRUE(recorders({"microphone", "externalDevice"}).isExternalDevice());

    EXPECT_EQ(recorders({"system-audio", "systemAudio"}).systemAudioRecorder()->type, "system-audio");
    EXPECT_EQ(recorders({"systemAudio", "system-audio"}).systemAudioRecorder()->type, "systemAudio");

    EXPECT_EQ(recorders({"Display"}).displayRecorder(), nullptr);
}

TEST(RecordingMetadata, AMalformedValueFailsTheWholeFile) {
    const std::string session = R"({"durationMs": 1, "processTimeStartMs": 0, "processTimeEndMs": 1)";
    struct Case {
        const char* name;
        std::string json;
        DecodingError::Kind kind;
        const char* path;
    };
    const Case cases[] = {
        {"no recorders", R"({"sessions": []})", DecodingError::Kind::keyNotFound, "recorders"},
        {"null recorders", R"({"recorders": null})", DecodingError::Kind::valueNotFound, "recorders"},
        {"session without durationMs in an unused recorder",
         R"({"recorders": [{"id": "a", "type": "unknown", "sessions": [)" + session + R"(}, {"processTimeStartMs": 0,
            "processTimeEndMs": 1}]}]})",
         DecodingError::Kind::keyNotFound, "recorders[0].sessions[1].durationMs"},
        {"refresh rate as a string",
         R"({"recorders": [{"id": "a", "type": "display", "sessions": [)" + session +
             R"(, "displayRefreshRate": "60"}]}]})",
         DecodingError::Kind::typeMismatch, "recorders[0].sessions[0].displayRefreshRate"},
        {"bounds without height",
         R"({"recorders": [{"id": "a", "type": "display", "sessions": [)" + session +
             R"(, "bounds": {"x": 0, "y": 0, "width": 1}}]}]})",
         DecodingError::Kind::keyNotFound, "recorders[0].sessions[0].bounds.height"},
        {"recorder without type", R"({"recorders": [{"id": "a"}]})", DecodingError::Kind::keyNotFound,
         "recorders[0].type"},
        {"state as a number", R"({"recorders": [], "state": 3})", DecodingError::Kind::typeMismatch, "state"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            RecordingMetadata::fromData(c.json);
            ADD_FAILURE() << "decoded";
        } catch (const DecodingError& error) {
            EXPECT_EQ(error.kind(), c.kind);
            EXPECT_EQ(error.path(), c.path);
            EXPECT_NE(std::string(error.what()).find(c.path), std::string::npos) << error.what();
        }
    }
    EXPECT_THROW(RecordingMetadata::fromData("{\"recorders\": ["), JSONParseError);
}

TEST(RecordingMetadata, NullOptionalsReadAsAbsent) {
    const auto metadata = RecordingMetadata::fromData(
        R"({"recorders": [{"id": "a", "type": "display", "sessions": [{"durationMs": 1, "processTimeStartMs": 0,
            "processTimeEndMs": 1, "bounds": null, "unixStartMs": null}]}], "state": null})");
    EXPECT_FALSE(metadata.state);
    const RecorderSession& session = metadata.recorders[0].sessions->at(0);
    EXPECT_FALSE(session.bounds);
    EXPECT_FALSE(session.unixStartMs);
}

}  // namespace
}  // namespace tavrin
