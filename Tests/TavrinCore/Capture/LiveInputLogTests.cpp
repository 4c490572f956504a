#include <gtest/gtest.h>
#include <xcb/xfixes.h>

#include <QImage>

#include <chrono>
#include <functional>
#include <set>
#include <sstream>
#include <thread>

#include "Support/SyntheticCapture.h"
#include "Support/ChildProcess.h"
#include "Support/SessionBus.h"
#include "Support/SyntheticInput.h"
#include "Support/TemporaryDirectory.h"
#include "Support/X11Desktop.h"
#include "TavrinCore/Capture/DiskSpace.h"
#include "TavrinCore/Capture/InputLogger.h"
#include "TavrinCore/Capture/LinuxCaptureBackend.h"
#include "TavrinCore/Capture/PasswordFieldProbe.h"
#include "TavrinCore/Capture/ScreenRecorder.h"
#include "TavrinCore/Model/InputLog.h"
#include "TavrinCore/Motion/TakeWindows.h"
#include "TavrinCore/Platform/AccessibilityBus.h"
#include "TavrinCore/Platform/FileSystem.h"

namespace tavrin {
namespace {

namespace fs = std::filesystem;
using testing::IndexWindow;
using testing::waitFor;
using testing::X11Desktop;
namespace SyntheticInput = testing::SyntheticInput;

// Key codes of the US layout Xvfb starts with.
constexpr std::uint8_t keyH = 43;
constexpr std::uint8_t keyI = 31;
constexpr std::uint8_t keyC = 54;
constexpr std::uint8_t keyShift = 50;
constexpr std::uint8_t keyCtrl = 37;

// Input sent through XTest, as if a person used the mouse and the keyboard; each call returns once the server
// has handled it.
class FakeInput {
public:
    explicit FakeInput(X11Connection& connection) : connection_(connection) {}
    void move(int x, int y) { SyntheticInput::moveTo(connection_, x, y); }
    void button(std::uint8_t button, bool press) {
        press ? SyntheticInput::press(connection_, button) : SyntheticInput::release(connection_, button);
    }
    void key(std::uint8_t code, bool press) { SyntheticInput::key(connection_, code, press); }
    void tap(std::uint8_t code) {
        key(code, true);
        key(code, false);
    }

private:
    X11Connection& connection_;
};

// A cursor of the core cursor font, optionally named as cursor themes name their shapes.
xcb_cursor_t glyphCursor(X11Connection& connection, std::uint16_t glyph, const std::string& name = {}) {
    xcb_connection_t* c = connection.get();
    const xcb_font_t font = xcb_generate_id(c);
    xcb_open_font(c, font, 6, "cursor");
    const xcb_cursor_t cursor = xcb_generate_id(c);
    xcb_create_glyph_cursor(c, cursor, font, font, glyph, glyph + 1, 0, 0, 0, 0xffff, 0xffff, 0xffff);
    xcb_close_font(c, font);
    if (!name.empty()) {
        std::free(xcb_xfixes_query_version_reply(c, xcb_xfixes_query_version(c, 4, 0), nullptr));
        xcb_xfixes_set_cursor_name(c, cursor, static_cast<std::uint16_t>(name.size()), name.data());
    }
    return cursor;
}

class LiveInputLog : public ::testing::Test {
protected:
    void SetUp() override {
        desktop = X11Desktop::shared();
        ASSERT_NE(desktop, nullptr);
    }

    // Starts a display take of the main monitor, logged by `logger`.
    void startTake(ScreenRecorder& recorder, bool keys) {
        ScreenRecorder::Options options(CaptureTarget::display(1));
        options.captureMicrophone = false;
        options.captureKeystrokes = keys;
        options.fps = 30;
        recorder.start(options, folder.path());
    }

    X11Desktop* desktop = nullptr;
    testing::TemporaryDirectory folder;
    LinuxCaptureBackend backend;
    DiskSpace::ScopedVolumeStats freeSpace{testing::plentyOfFreeSpace};
};

TEST_F(LiveInputLog, LogsMovesClicksAndTypingOfATakeIntoItsFiles) {
    IndexWindow window(*desktop, 200, 150, 400, 300, "Editor", desktop->windowManagerPID());
    ASSERT_TRUE(window.waitPlaced());
    FakeInput input(desktop->connection());
    input.move(10, 10);

    InputLogger logger(desktop->display());
    ScreenRecorder recorder(backend, {&HostClock::system(), &logger});
    const double before = HostClock::system().nowMs();
    startTake(recorder, true);
    ASSERT_TRUE(logger.capturesKeys());
    // Positions are read as the logger handles an event, so each step waits for the one before.
    std::size_t events = 0;
    const auto step = [&](const std::function<void()>& send, std::size_t logged) {
        send();
        events += logged;
        return waitFor([&] {
            const auto logs = logger.snapshot();
            return logs.keyStrokes.size() + logs.mouseClicks.size() + logs.mouseMoves.size() >= events;
        });
    };
    ASSERT_TRUE(step([&] { input.move(300, 200); }, 1));
    ASSERT_TRUE(step([&] { input.move(320, 210); }, 1));
    ASSERT_TRUE(step([&] { input.button(1, true); }, 1));
    ASSERT_TRUE(step([&] { input.move(330, 220); }, 1));
    ASSERT_TRUE(step([&] { input.button(1, false); }, 1));
    ASSERT_TRUE(step([&] { input.button(3, true); }, 1));
    ASSERT_TRUE(step([&] { input.button(3, false); }, 1));
    ASSERT_TRUE(step(
        [&] {
            input.button(2, true);
            input.button(2, false);
            input.tap(keyH);
            input.key(keyShift, true);
            input.tap(keyI);
            input.key(keyShift, false);
            input.key(keyCtrl, true);
            input.tap(keyC);
            input.key(keyCtrl, false);
        },
        6));
    const double after = HostClock::system().nowMs();
    const fs::path package = recorder.stop();

    const fs::path recording = package / "recording";
    const auto moves = InputLog::decode<MouseEvent>(FileSystem::read(recording / "mousemoves-0.json"));
    const auto clicks = InputLog::decode<MouseEvent>(FileSystem::read(recording / "mouseclicks-0.json"));
    const auto keys = InputLog::decode<KeyEvent>(FileSystem::read(recording / "keystrokes-0.json"));

    struct Where {
        std::string type;
        double x;
        double y;
        std::optional<std::string> button;
        bool operator==(const Where&) const = default;
    };
    std::vector<Where> moved;
    for (const MouseEvent& move : moves) {
        moved.push_back({move.type, move.x, move.y, move.button});
        EXPECT_GE(move.processTimeMs, before);
        EXPECT_LE(move.processTimeMs, after);
    }
    EXPECT_EQ(moved, (std::vector<Where>{{"mouseMoved", 300, 200, std::nullopt},
                                         {"mouseMoved", 320, 210, std::nullopt},
                                         {"mouseDragged", 330, 220, "left"}}));
    std::vector<Where> clicked;
    for (const MouseEvent& click : clicks) {
        clicked.push_back({click.type, click.x, click.y, click.button});
    }
    EXPECT_EQ(clicked, (std::vector<Where>{{"mouseDown", 320, 210, "left"},
                                           {"mouseUp", 330, 220, "left"},
                                           {"mouseDown", 330, 220, "right"},
                                           {"mouseUp", 330, 220, "right"}}));

    // Shift alone gives nothing; Ctrl is logged as the command key and types no control character.
    struct Typed {
        std::string type;
        std::string character;
        std::vector<std::string> modifiers;
        bool operator==(const Typed&) const = default;
    };
    std::vector<Typed> typed;
    for (const KeyEvent& key : keys) {
        typed.push_back(
            {key.type, key.character.value_or("?"), key.activeModifiers.value_or(std::vector<std::string>{})});
        EXPECT_GE(key.processTimeMs, before);
        EXPECT_LE(key.processTimeMs, after);
    }
    EXPECT_EQ(typed, (std::vector<Typed>{{"keyDown", "h", {}},
                                         {"keyUp", "h", {}},
                                         {"keyDown", "I", {"shift"}},
                                         {"keyUp", "I", {"shift"}},
                                         {"keyDown", "c", {"command"}},
                                         {"keyUp", "c", {"command"}}}));
}

TEST_F(LiveInputLog, WritesEachCursorShapeOnceWithItsImage) {
    IndexWindow left(*desktop, 100, 500, 200, 200, "Editor", desktop->windowManagerPID());
    IndexWindow right(*desktop, 400, 500, 200, 200, "Editor", desktop->windowManagerPID());
    ASSERT_TRUE(left.waitPlaced() && right.waitPlaced());
    X11Connection& connection = desktop->connection();
    // A plus sign without a name, and the text cursor named as themes name it.
    const xcb_cursor_t plus = glyphCursor(connection, 90);
    const xcb_cursor_t text = glyphCursor(connection, 152, "xterm");
    xcb_change_window_attributes(connection.get(), left.id(), XCB_CW_CURSOR, &plus);
    xcb_change_window_attributes(connection.get(), right.id(), XCB_CW_CURSOR, &text);
    FakeInput input(connection);
    input.move(50, 450);

    testing::TemporaryDirectory cursors;
    InputLogger logger(desktop->display());
    logger.start(cursors.path(), false);
    EXPECT_FALSE(logger.capturesKeys());
    // The pointer's first move into a window may still carry the shape it leaves; the second carries the new one.
    std::size_t moves = 0;
    for (int round = 0; round < 2; ++round) {
        for (const int x : {200, 201, 500, 501}) {
            input.move(x, 600);
            ++moves;
            ASSERT_TRUE(waitFor([&] { return logger.snapshot().mouseMoves.size() >= moves; }));
        }
    }
    logger.stop();

    const InputLogSnapshot logs = logger.snapshot();
    std::vector<std::string> ids;
    for (const MouseEvent& move : logs.mouseMoves) {
        ids.push_back(move.cursorId.value_or(""));
    }
    ASSERT_EQ(ids.size(), 8u);
    EXPECT_TRUE(ids[1].starts_with("custom-")) << ids[1];
    EXPECT_EQ(ids[5], ids[1]);
    EXPECT_EQ(ids[3], "iBeam");
    EXPECT_EQ(ids[7], "iBeam");
    // One record per shape seen, however often it came back.
    std::set<std::string> recorded;
    for (const CursorInfo& info : logs.cursors) {
        EXPECT_TRUE(recorded.insert(info.id).second) << info.id;
        EXPECT_EQ(info.systemCursor, !info.id.starts_with("custom")) << info.id;
    }
    EXPECT_TRUE(recorded.contains(ids[1]));
    EXPECT_TRUE(recorded.contains("iBeam"));
    for (const CursorInfo& info : logs.cursors) {
        const QImage image(QString::fromStdString((cursors.path() / (info.id + ".png")).string()));
        ASSERT_FALSE(image.isNull()) << info.id;
        EXPECT_EQ(image.width(), static_cast<int>(info.standardSize.width));
        EXPECT_EQ(image.height(), static_cast<int>(info.standardSize.height));
        EXPECT_GT(info.standardSize.width, 4);
    }
    xcb_free_cursor(connection.get(), plus);
    xcb_free_cursor(connection.get(), text);
}

TEST_F(LiveInputLog, KeepsOnlyThatAKeyWasPressedWhileAPasswordFieldHasTheFocus) {
    // The accessibility bus is reached once per process: the session bus comes first.
    ASSERT_NE(testing::SessionBus::shared(), nullptr);
    AccessibilityBus* bus = AccessibilityBus::shared();
    ASSERT_NE(bus, nullptr);
    // Qt asks which events are listened for before it listens for new listeners, so one registered while the form
    // sets up could be missed: the focus is followed before the form starts, as on a desktop whose applications
    // started long before the take.
    ASSERT_TRUE(bus->watchFocus());
    testing::TemporaryDirectory logs;
    testing::ChildProcess form({TAVRIN_SIGN_IN_FORM}, (logs / "form.log").string(),
                               {{"QT_QPA_PLATFORM", "xcb"}, {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1"}});
    std::map<std::string, std::pair<int, int>> fields;
    const bool shown = waitFor(
        [&] {
            // Qt's own messages share the log.
            std::istringstream lines(testing::readFile(logs / "form.log"));
            for (std::string line; std::getline(lines, line);) {
                std::istringstream words(line);
                std::string label;
                int x = 0;
                int y = 0;
                if (line == "ready") {
                    return true;
                }
                if (words >> label >> x >> y && (label == "name" || label == "password")) {
                    fields[label] = {x, y};
                }
            }
            return false;
        },
        std::chrono::seconds(20));
    ASSERT_TRUE(shown) << testing::readFile(logs / "form.log");
    ASSERT_TRUE(fields.contains("name") && fields.contains("password"));

    InputLogger logger(desktop->display(), HostClock::system(), std::make_shared<PasswordFieldProbe>());
    ScreenRecorder recorder(backend, {&HostClock::system(), &logger});
    startTake(recorder, true);
    FakeInput input(desktop->connection());
    const auto click = [&](const std::string& field) {
        input.move(fields[field].first, fields[field].second);
        input.button(1, true);
        input.button(1, false);
    };
    std::size_t keys = 0;
    const auto type = [&](std::uint8_t code) {
        input.tap(code);
        keys += 2;
        return waitFor([&] { return logger.snapshot().keyStrokes.size() >= keys; });
    };

    click("name");
    ASSERT_TRUE(type(keyH));
    click("password");
    ASSERT_TRUE(waitFor([&] { return bus->passwordFieldFocused(); }, std::chrono::seconds(10)))
        << testing::readFile(logs / "form.log");
    ASSERT_TRUE(type(keyH));
    ASSERT_TRUE(type(keyI));
    click("name");
    ASSERT_TRUE(waitFor([&] { return !bus->passwordFieldFocused(); }, std::chrono::seconds(10)));
    ASSERT_TRUE(type(keyC));
    recorder.stop();

    std::vector<std::string> typed;
    for (const KeyEvent& key : logger.snapshot().keyStrokes) {
        typed.push_back(key.type + ":" + key.character.value_or("?"));
    }
    EXPECT_EQ(typed, (std::vector<std::string>{"keyDown:h", "keyUp:h", "keyDown:", "keyUp:", "keyDown:", "keyUp:",
                                               "keyDown:c", "keyUp:c"}));
}

TEST_F(LiveInputLog, ATakeWithoutKeystrokesWritesAnEmptyKeyLog) {
    IndexWindow window(*desktop, 200, 150, 400, 300, "Editor", desktop->windowManagerPID());
    ASSERT_TRUE(window.waitPlaced());
    FakeInput input(desktop->connection());
    ScreenRecorder recorder(backend);
    startTake(recorder, false);
    input.move(250, 250);
    input.tap(keyH);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    const fs::path package = recorder.stop();
    EXPECT_EQ(FileSystem::read(package / "recording/keystrokes-0.json"), "[]");
    const auto moves = InputLog::decode<MouseEvent>(FileSystem::read(package / "recording/mousemoves-0.json"));
    ASSERT_FALSE(moves.empty());
    EXPECT_EQ(moves.back().x, 250);
    EXPECT_EQ(moves.back().y, 250);
}

TEST_F(LiveInputLog, AnApplicationsTakeNotesItsWindowsAsTheyMoveAndResize) {
    IndexWindow first(*desktop, 100, 100, 300, 200, "Editor", desktop->windowManagerPID());
    IndexWindow second(*desktop, 600, 100, 300, 200, "Editor", desktop->windowManagerPID());
    IndexWindow other(*desktop, 100, 500, 300, 200, "Terminal", desktop->serverPID());
    for (IndexWindow* window : {&first, &second, &other}) {
        ASSERT_TRUE(window->waitPlaced());
    }
    ScreenRecorder::Options options(CaptureTarget::apps(1, {"Editor"}));
    options.captureMicrophone = false;
    options.fps = 30;
    ScreenRecorder recorder(backend);
    recorder.start(options, folder.path());
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    xcb_connection_t* c = desktop->connection().get();
    const std::uint32_t moved[] = {150, 120};
    xcb_configure_window(c, first.id(), XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, moved);
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const std::uint32_t resized[] = {500, 250};
    xcb_configure_window(c, second.id(), XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, resized);
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    const fs::path package = recorder.stop();

    const auto windows = TakeWindows::read(package);
    ASSERT_TRUE(windows);
    ASSERT_FALSE(windows->samples.empty());
    const auto frameOf = [](const std::vector<TakeWindows::Window>& list, std::uint32_t id) -> std::optional<Rect> {
        for (const auto& window : list) {
            if (window.id == id) {
                return window.frame();
            }
        }
        return std::nullopt;
    };
    // The decorations are off, so the frames are the windows themselves; the other application's never shows.
    const auto& firstSample = windows->samples.front().windows;
    EXPECT_EQ(firstSample.size(), 2u);
    EXPECT_EQ(frameOf(firstSample, first.id()), Rect(100, 100, 300, 200));
    EXPECT_EQ(frameOf(firstSample, second.id()), Rect(600, 100, 300, 200));
    const auto& lastSample = windows->samples.back().windows;
    EXPECT_EQ(lastSample.size(), 2u);
    EXPECT_EQ(frameOf(lastSample, first.id()), Rect(150, 120, 300, 200));
    EXPECT_EQ(frameOf(lastSample, second.id()), Rect(600, 100, 500, 250));
    // A sample per change, in time order, and none of the still stretches repeated.
    EXPECT_GE(windows->samples.size(), 3u);
    EXPECT_LE(windows->samples.size(), 6u);
    for (std::size_t n = 1; n < windows->samples.size(); ++n) {
        EXPECT_LT(windows->samples[n - 1].ms, windows->samples[n].ms);
        EXPECT_NE(windows->samples[n - 1].windows, windows->samples[n].windows);
    }
}

TEST_F(LiveInputLog, ADisplayTakeHasNoWindowTrack) {
    IndexWindow window(*desktop, 200, 150, 400, 300, "Editor", desktop->windowManagerPID());
    ASSERT_TRUE(window.waitPlaced());
    ScreenRecorder recorder(backend);
    startTake(recorder, false);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const fs::path package = recorder.stop();
    EXPECT_FALSE(fs::exists(TakeWindows::url(package)));
}

}  // namespace
}  // namespace tavrin
