#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Support/TemporaryDirectory.h"
#include "MotionTestSupport.h"
#include "TavrinCore/Motion/CursorInput.h"

namespace tavrin {
namespace {

using testing::eventTimes;

MouseEvent mouse(double ms, double x, double y, std::optional<std::string> cursorId = std::nullopt,
                 std::string type = "mouseMoved") {
    return MouseEvent(std::move(type), x, y, ms, std::nullopt, std::move(cursorId));
}

std::vector<double> times(const std::vector<MouseEvent>& events) {
    std::vector<double> result;
    for (const auto& event : events) {
        result.push_back(event.processTimeMs);
    }
    return result;
}

TEST(CursorInput, ThinsMovesToOnePerFrame) {
    // At 60 Hz (gap 16 ms): 5 and 10 are dropped because their successors still fall within 16 ms of 0.
    const std::vector<MouseEvent> far{mouse(0, 0, 0), mouse(5, 100, 0), mouse(10, 200, 0), mouse(15, 300, 0),
                                      mouse(20, 400, 0)};
    EXPECT_EQ(times(CursorInput::thinMoves(far, 60, 1)), (std::vector<double>{0, 15, 20}));
    // At 120 Hz the gap is 8 ms.
    EXPECT_EQ(times(CursorInput::thinMoves(far, 120, 1)), (std::vector<double>{0, 5, 10, 15, 20}));
    // A final move less than 1 point from the last kept one is dropped; a change of cursor is always kept.
    const std::vector<MouseEvent> still{mouse(0, 0, 0), mouse(40, 0.5, 0), mouse(80, 0.5, 0, "iBeam"),
                                        mouse(120, 0.7, 0, "iBeam")};
    EXPECT_EQ(times(CursorInput::thinMoves(still, 60, 1)), (std::vector<double>{0, 80}));
}

TEST(CursorInput, MergesClicksBeforeMovesAtOneTime) {
    const std::vector<CursorEvent> clicks{{20, 0, 0, "mouseUp"}, {10, 0, 0, "mouseDown"}};
    const std::vector<CursorEvent> moves{{10, 1, 1, "mouseMoved"}, {5, 1, 1, "mouseMoved"}, {30, 1, 1, "mouseMoved"}};
    const auto merged = CursorInput::merge(clicks, moves);
    EXPECT_EQ(eventTimes(merged), (std::vector<double>{5, 10, 10, 20, 30}));
    EXPECT_EQ(merged[1].type, "mouseDown");
}

class CursorInputLoad : public ::testing::Test {
protected:
    testing::TemporaryDirectory folder;

    static RecorderSession session(double start, double duration, std::string suffix) {
        RecorderSession s(duration, start, start + duration);
        s.mouseMovesFilename = "moves-" + suffix + ".json";
        s.mouseClicksFilename = "clicks-" + suffix + ".json";
        s.keyStrokesFilename = "keys-" + suffix + ".json";
        return s;
    }

    static RecordingMetadata metadata(std::vector<RecorderSession> sessions, std::optional<double> refreshRate) {
        Recorder screen;
        screen.type = "display";
        RecorderSession display(0, 0, 0);
        display.displayRefreshRate = refreshRate;
        screen.sessions = std::vector<RecorderSession>{display};
        Recorder input;
        input.type = "input";
        input.sessions = std::move(sessions);
        RecordingMetadata result;
        result.recorders = {screen, input};
        return result;
    }
};

TEST_F(CursorInputLoad, LaysSessionsEndToEnd) {
    folder.write("moves-a.json", R"([{"type":"mouseMoved","x":1,"y":2,"processTimeMs":10000,"cursorId":"iBeam"},
                                     {"type":"mouseMoved","x":50,"y":2,"processTimeMs":10100}])");
    folder.write("clicks-a.json", R"([{"type":"mouseDown","x":50,"y":2,"processTimeMs":10100}])");
    folder.write("keys-a.json", R"([{"type":"keyDown","character":"a","processTimeMs":10500},
                                    {"type":"keyUp","character":"a","processTimeMs":10600}])");
    folder.write("moves-b.json", R"([{"type":"mouseMoved","x":9,"y":9,"processTimeMs":90000}])");
    folder.write("clicks-b.json", "not json");
    folder.write("keys-b.json", R"([{"type":"flagsChanged","processTimeMs":90200}])");

    // The metadata's own sessions time the input: the first starts at 10000 and lasts 4000 ms.
    RecordingMetadata meta = metadata({session(0, 0, "a"), session(0, 0, "b")}, std::nullopt);
    meta.sessions = std::vector<RecorderSession>{RecorderSession(4000, 10000, 14000),
                                                 RecorderSession(3000, 90000, 93000)};
    const CursorInput input = CursorInput::load(folder.path(), meta);

    EXPECT_EQ(eventTimes(input.events), (std::vector<double>{0, 100, 100, 4000}));
    EXPECT_EQ(input.events[0].cursorId, "iBeam");
    EXPECT_EQ(input.events[1].type, "mouseDown");  // the click before the move at the same time
    EXPECT_EQ(input.events[1].cursorId, "arrow");
    EXPECT_EQ(eventTimes(input.clicks), (std::vector<double>{100}));
    EXPECT_EQ(input.keystrokes, (std::vector<CursorInput::Keystroke>{{500, true}, {600, false}, {4200, false}}));
}

TEST_F(CursorInputLoad, FallsBackToTheScreenSessionsAndTheDefaultRate) {
    // Moves 5 ms apart: a 60 Hz thinning keeps fewer than a 120 Hz one.
    std::string moves = "[";
    for (int i = 0; i < 10; ++i) {
        moves += (i ? "," : "") + std::string(R"({"type":"mouseMoved","y":0,"x":)") + std::to_string(i * 10) +
                 R"(,"processTimeMs":)" + std::to_string(500 + i * 5) + "}";
    }
    folder.write("moves-a.json", moves + "]");
    RecordingMetadata meta = metadata({session(500, 1000, "a")}, std::nullopt);
    (*meta.recorders[0].sessions)[0].processTimeStartMs = 400;  // the screen session times the input
    const auto atDefault = CursorInput::load(folder.path(), meta);
    EXPECT_EQ(atDefault.events.front().t, 100);
    (*meta.recorders[0].sessions)[0].displayRefreshRate = 120;
    const auto at120 = CursorInput::load(folder.path(), meta);
    EXPECT_LT(atDefault.events.size(), at120.events.size());
    (*meta.recorders[0].sessions)[0].displayRefreshRate = 0;  // no rate at all: the default
    EXPECT_EQ(CursorInput::load(folder.path(), meta).events.size(), atDefault.events.size());
}

TEST_F(CursorInputLoad, ReadsNothingOutsideTheRecordingFolderAndNothingWithoutAnInputRecorder) {
    folder.write("outside.json", R"([{"type":"mouseMoved","x":1,"y":2,"processTimeMs":0}])");
    folder.write("recording/inside.json", R"([{"type":"mouseMoved","x":1,"y":2,"processTimeMs":0}])");
    RecorderSession s(1000, 0, 1000);
    s.mouseMovesFilename = "../outside.json";
    s.mouseClicksFilename = (folder / "outside.json").string();
    s.keyStrokesFilename = "missing.json";
    EXPECT_TRUE(CursorInput::load(folder / "recording", metadata({s}, 60)).events.empty());
    s.mouseMovesFilename = "./inside.json";
    EXPECT_EQ(CursorInput::load(folder / "recording", metadata({s}, 60)).events.size(), 1u);

    RecordingMetadata none = metadata({}, 60);
    EXPECT_EQ(CursorInput::load(folder.path(), none), CursorInput());
    none.recorders.pop_back();
    EXPECT_EQ(CursorInput::load(folder.path(), none), CursorInput());
}

TEST(CursorInput, AppendingFoldsAClipIn) {
    const CursorInput host({{0, 0, 0, "mouseMoved"}, {50, 0, 0, "mouseDown"}, {3000, 5, 5, "mouseMoved"}},
                           {{50, 0, 0, "mouseDown"}}, {{1000, true}, {3000, false}});
    const CursorInput clip({{0, 10, 10, "mouseMoved"}, {20, 10, 10, "mouseDown"}}, {{20, 10, 10, "mouseDown"}},
                           {{100, true}});
    const AffineTransform half{0.5, 0, 0, 0.5, 100, 200};
    const CursorInput joined = host.appending(clip, 2000, half);
    EXPECT_EQ(eventTimes(joined.events), (std::vector<double>{0, 50, 2000, 2020, 3000}));
    EXPECT_EQ(joined.events[3], (CursorEvent{2020, 105, 205, "mouseDown", "arrow"}));  // once, from the clicks
    EXPECT_EQ(eventTimes(joined.clicks), (std::vector<double>{50, 2020}));
    EXPECT_EQ(joined.keystrokes,
              (std::vector<CursorInput::Keystroke>{{1000, true}, {2100, true}, {3000, false}}));
    EXPECT_EQ(host.events.size(), 3u);
}

}  // namespace
}  // namespace tavrin
