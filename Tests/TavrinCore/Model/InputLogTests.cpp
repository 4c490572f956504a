#include <gtest/gtest.h>

#include <string>

#include "TavrinCore/Model/CursorInfo.h"
#include "TavrinCore/Model/InputLog.h"
#include "TavrinCore/Model/KeyEvent.h"
#include "TavrinCore/Model/MouseEvent.h"

namespace tavrin {
namespace {

std::vector<std::string> keysOf(const JSONTree& tree) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : *tree.objectIf()) {
        keys.push_back(key);
    }
    return keys;
}

TEST(InputLog, EmptyArraysDecodeInEveryLog) {
    EXPECT_TRUE(InputLog::decode<MouseEvent>("[]").empty());
    EXPECT_TRUE(InputLog::decode<KeyEvent>(" [ ] ").empty());
    EXPECT_TRUE(InputLog::decode<CursorInfo>("[]").empty());
}

TEST(InputLog, DecodesMouseRecords) {
    const auto events = InputLog::decode<MouseEvent>(R"([
      {"type": "mouseMoved", "x": 10.5, "y": 20, "processTimeMs": 1000},
      {"type": "mouseDown", "x": 11, "y": 21, "processTimeMs": 1016.5, "unixTimeMs": 1700000000000,
       "cursorId": "pointingHand", "button": "left", "activeModifiers": [], "pressure": 0.7},
      {"type": "mouseUp", "x": 11, "y": 21, "processTimeMs": 1100, "cursorId": "custom-3", "button": "right"}
    ])");
    ASSERT_EQ(events.size(), 3u);
    EXPECT_FALSE(events[0].cursorId);
    EXPECT_FALSE(events[0].button);
    EXPECT_EQ(events[0].cursorIdOrDefault(), "arrow");
    EXPECT_FALSE(events[0].isClick());
    EXPECT_EQ(events[1], MouseEvent("mouseDown", 11, 21, 1016.5, 1700000000000.0, "pointingHand", "left",
                                    std::vector<std::string>{}));
    EXPECT_TRUE(events[1].isClick());
    EXPECT_FALSE(events[2].isClick());

    // The undeclared pressure is not written back.
    EXPECT_EQ(keysOf(events[1].encode()),
              (std::vector<std::string>{"activeModifiers", "button", "cursorId", "processTimeMs", "type",
                                        "unixTimeMs", "x", "y"}));
    EXPECT_EQ(keysOf(MouseEvent("mouseMoved", 1, 2, 3).encode()),
              (std::vector<std::string>{"processTimeMs", "type", "x", "y"}));
}

TEST(InputLog, DecodesKeyAndCursorRecords) {
    const auto keys = InputLog::decode<KeyEvent>(R"([
      {"type": "keyDown", "character": "", "processTimeMs": 5, "isARepeat": null},
      {"type": "keyUp", "character": "a", "processTimeMs": 6, "unixTimeMs": 7, "isARepeat": false,
       "activeModifiers": ["shift", "command"]}
    ])");
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].character, std::optional<std::string>(""));
    EXPECT_FALSE(keys[0].isARepeat);
    EXPECT_TRUE(keys[0].isPress());
    EXPECT_FALSE(keys[1].isPress());
    EXPECT_EQ(keys[1].activeModifiers, (std::vector<std::string>{"shift", "command"}));

    const auto cursors = InputLog::decode<CursorInfo>(R"([
      {"id": "arrow", "hotSpot": {"x": 4, "y": 4}, "standardSize": {"width": 17, "height": 23}, "systemCursor": true},
      {"id": "custom-12", "hotSpot": {"x": 0.5, "y": 1}, "standardSize": {"width": 32, "height": 32}}
    ])");
    ASSERT_EQ(cursors.size(), 2u);
    EXPECT_EQ(cursors[0].systemCursor, true);
    EXPECT_FALSE(cursors[0].isCustom());
    EXPECT_FALSE(cursors[1].systemCursor);
    EXPECT_TRUE(cursors[1].isCustom());
    EXPECT_EQ(cursors[1].hotSpot, (CursorInfo::HotSpot{0.5, 1}));
    EXPECT_EQ(JSONTree::decode<CursorInfo>(cursors[1].encode()), cursors[1]);
}

TEST(InputLog, OneMalformedRecordFailsTheWholeLog) {
    const auto failure = [](auto decode, std::string_view json) -> std::string {
        try {
            decode(json);
        } catch (const DecodingError& error) {
            return error.path();
        }
        return "decoded";
    };
    const auto mouse = [](std::string_view json) { return InputLog::decode<MouseEvent>(json); };
    const auto keys = [](std::string_view json) { return InputLog::decode<KeyEvent>(json); };
    const auto cursors = [](std::string_view json) { return InputLog::decode<CursorInfo>(json); };

    EXPECT_EQ(failure(mouse, R"([{"type": "mouseMoved", "x": 1, "y": 2, "processTimeMs": 3},
                                 {"type": "mouseMoved", "x": 1, "y": 2}])"),
              "[1].processTimeMs");
    EXPECT_EQ(failure(mouse, R"([{"type": "mouseDown", "x": 1, "y": 2, "processTimeMs": 3, "button": 1}])"),
              "[0].button");
    EXPECT_EQ(failure(keys, R"([{"type": "keyDown", "processTimeMs": 1, "isARepeat": 1}])"), "[0].isARepeat");
    EXPECT_EQ(failure(keys, R"([{"type": "keyDown", "processTimeMs": 1}, null])"), "[1]");
    EXPECT_EQ(failure(cursors, R"([{"id": "arrow", "standardSize": {"width": 1, "height": 1}}])"), "[0].hotSpot");
    EXPECT_EQ(failure(cursors, R"([{"id": "arrow", "hotSpot": {"x": 1}, "standardSize": {"width": 1, "height": 1}}])"),
              "[0].hotSpot.y");
    EXPECT_EQ(failure(mouse, R"({"type": "mouseMoved"})"), "the top level");
}

TEST(InputLog, ErrorsNeverQuoteTypedText) {
    // A key log cut off in the middle of a typed character, and one whose character has the wrong type.
    try {
        InputLog::decode<KeyEvent>(R"([{"type": "keyDown", "character": "hunter2)");
        ADD_FAILURE() << "decoded";
    } catch (const JSONParseError& error) {
        EXPECT_EQ(std::string(error.what()).find("hunter2"), std::string::npos) << error.what();
        EXPECT_NE(std::string(error.what()).find("line 1"), std::string::npos) << error.what();
    }
    try {
        InputLog::decode<KeyEvent>(R"([{"type": "keyDown", "character": ["hunter2"], "processTimeMs": 1}])");
        ADD_FAILURE() << "decoded";
    } catch (const DecodingError& error) {
        EXPECT_EQ(std::string(error.what()).find("hunter2"), std::string::npos) << error.what();
        EXPECT_EQ(error.path(), "[0].character");
    }
}

}  // namespace
}  // namespace tavrin
