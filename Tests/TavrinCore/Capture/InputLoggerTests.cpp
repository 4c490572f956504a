#include "TavrinCore/Capture/InputLogger.h"

#include <gtest/gtest.h>

#include <QImage>

#include "Support/SyntheticCapture.h"
#include "Support/TemporaryDirectory.h"

namespace tavrin {
namespace {

namespace fs = std::filesystem;
using Kind = X11PointerEvent::Kind;

constexpr std::int64_t nsPerMs = 1'000'000;

X11PointerEvent pointer(Kind kind, int button, int x, int y, bool dragging = false) {
    return {kind, button, x, y, dragging};
}

std::shared_ptr<X11CursorImage> cursorImage(int width, int height, int hotX, int hotY, std::uint32_t argb,
                                            std::string name = {}) {
    auto image = std::make_shared<X11CursorImage>();
    image->width = width;
    image->height = height;
    image->hotX = hotX;
    image->hotY = hotY;
    image->name = std::move(name);
    image->pixels.assign(static_cast<std::size_t>(width * height), argb);
    return image;
}

class FixedSecureInput final : public SecureInputProbe {
public:
    bool secure = false;
    bool isSecureInput() override { return secure; }
};

struct LoggerFixture : ::testing::Test {
    testing::ManualClock clock{1000 * nsPerMs};
    InputLogger logger{"", clock};
};

TEST_F(LoggerFixture, MapsPointerEventsToMovesAndClicks) {
    struct Case {
        X11PointerEvent event;
        const char* type;
        std::optional<std::string> button;
        bool isClick;
    };
    const Case cases[] = {
        {pointer(Kind::motion, 0, 10, 20), "mouseMoved", std::nullopt, false},
        {pointer(Kind::motion, 0, 11, 21, true), "mouseDragged", "left", false},
        {pointer(Kind::press, 1, 12, 22), "mouseDown", "left", true},
        {pointer(Kind::release, 1, 12, 22), "mouseUp", "left", true},
        {pointer(Kind::press, 3, 13, 23), "mouseDown", "right", true},
        {pointer(Kind::release, 3, 13, 23), "mouseUp", "right", true},
    };
    for (const Case& c : cases) {
        logger.pointerEvent(c.event);
    }
    // Middle-button presses are not logged at all.
    logger.pointerEvent(pointer(Kind::press, 2, 0, 0));
    logger.pointerEvent(pointer(Kind::release, 2, 0, 0));

    const InputLogSnapshot logs = logger.snapshot();
    ASSERT_EQ(logs.mouseMoves.size(), 2u);
    ASSERT_EQ(logs.mouseClicks.size(), 4u);
    std::size_t move = 0;
    std::size_t click = 0;
    for (const Case& c : cases) {
        const MouseEvent& record = c.isClick ? logs.mouseClicks[click++] : logs.mouseMoves[move++];
        EXPECT_EQ(record.type, c.type);
        EXPECT_EQ(record.button, c.button);
        EXPECT_EQ(record.x, c.event.rootX);
        EXPECT_EQ(record.y, c.event.rootY);
        EXPECT_EQ(record.processTimeMs, 1000);
        EXPECT_EQ(record.unixTimeMs, 1'709'294'400'000.0 + 1000);
        EXPECT_EQ(record.activeModifiers, std::vector<std::string>{});
        // No cursor seen yet: the arrow.
        EXPECT_EQ(record.cursorId, "arrow");
    }
    // A move record is written without a "button" key.
    const JSONTree moved = JSONTree::encode(logs.mouseMoves[0]);
    EXPECT_EQ(moved.find("button"), nullptr);
    EXPECT_NE(moved.find("activeModifiers"), nullptr);
}

TEST_F(LoggerFixture, DropsInputWhilePausedAndTakesThePauseOutOfLaterTimes) {
    logger.pointerEvent(pointer(Kind::motion, 0, 1, 1));
    clock.set(1500 * nsPerMs);
    logger.setPaused(true);
    clock.set(1600 * nsPerMs);
    logger.setPaused(true);  // a second pause keeps the first start
    logger.pointerEvent(pointer(Kind::motion, 0, 2, 2));
    logger.keyEvent({true, false, "a"});
    clock.set(2500 * nsPerMs);
    logger.setPaused(false);
    logger.setPaused(false);  // a second resume adds nothing
    clock.set(3000 * nsPerMs);
    logger.pointerEvent(pointer(Kind::motion, 0, 3, 3));
    logger.keyEvent({true, false, "b"});

    const InputLogSnapshot logs = logger.snapshot();
    ASSERT_EQ(logs.mouseMoves.size(), 2u);
    EXPECT_EQ(logs.mouseMoves[0].processTimeMs, 1000);
    // 3000 less the pause from 1500 to 2500.
    EXPECT_EQ(logs.mouseMoves[1].processTimeMs, 2000);
    // The wall clock is not corrected.
    EXPECT_EQ(logs.mouseMoves[1].unixTimeMs, 1'709'294'400'000.0 + 3000);
    ASSERT_EQ(logs.keyStrokes.size(), 1u);
    EXPECT_EQ(logs.keyStrokes[0].character, "b");
    EXPECT_EQ(logs.keyStrokes[0].processTimeMs, 2000);
}

TEST_F(LoggerFixture, LogsKeysWithRepeatsAndModifiersInTheLogsVocabulary) {
    X11KeyEvent held{true, false, "c"};
    held.ctrl = true;
    logger.keyEvent(held);
    held.repeat = true;
    logger.keyEvent(held);
    X11KeyEvent released{false, false, "c"};
    released.ctrl = true;
    logger.keyEvent(released);
    X11KeyEvent all{true, false, "X"};
    all.capsLock = all.shift = all.ctrl = all.alt = all.super = true;
    logger.keyEvent(all);

    const auto keys = logger.snapshot().keyStrokes;
    ASSERT_EQ(keys.size(), 4u);
    EXPECT_EQ(keys[0],
              (KeyEvent{"keyDown", "c", 1000, 1'709'294'400'000.0 + 1000, false, std::vector<std::string>{"command"}}));
    EXPECT_EQ(keys[1].isARepeat, true);
    EXPECT_EQ(keys[2].type, "keyUp");
    EXPECT_EQ(keys[2].isARepeat, false);
    // Ctrl is the command key, Super the control key, Alt the option key, in this order.
    EXPECT_EQ(keys[3].activeModifiers, (std::vector<std::string>{"capsLock", "shift", "control", "option", "command"}));
    // All six keys are always written.
    EXPECT_EQ(JSONTree::encode(keys[2]).objectIf()->size(), 6u);
}

TEST(InputLoggerSecureInput, KeepsOnlyThatAKeyWasPressedWhileAPasswordFieldHasTheFocus) {
    testing::ManualClock clock(0);
    auto probe = std::make_shared<FixedSecureInput>();
    InputLogger logger("", clock, probe);
    logger.keyEvent({true, false, "p"});
    probe->secure = true;
    logger.keyEvent({true, false, "w"});
    logger.keyEvent({false, false, "w"});
    const auto keys = logger.snapshot().keyStrokes;
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(keys[0].character, "p");
    EXPECT_EQ(keys[1].character, "");
    EXPECT_EQ(keys[1].type, "keyDown");
    EXPECT_EQ(keys[2].character, "");
}

TEST_F(LoggerFixture, WritesEachCursorImageOnceWithItsRecord) {
    testing::TemporaryDirectory folder;
    logger.setCursorsFolder(folder.path());
    const auto arrow = cursorImage(12, 20, 1, 2, 0xff000000, "left_ptr");
    const auto custom = cursorImage(16, 16, 8, 8, 0xffff0000);
    const auto otherCustom = cursorImage(16, 16, 8, 8, 0xff00ff00);

    logger.cursorChanged(arrow);
    logger.pointerEvent(pointer(Kind::motion, 0, 0, 0));
    logger.pointerEvent(pointer(Kind::motion, 0, 1, 0));
    logger.cursorChanged(custom);
    logger.pointerEvent(pointer(Kind::motion, 0, 2, 0));
    // The same image set again is the same cursor.
    logger.cursorChanged(arrow);
    logger.pointerEvent(pointer(Kind::motion, 0, 3, 0));
    logger.cursorChanged(cursorImage(16, 16, 8, 8, 0xffff0000));
    logger.pointerEvent(pointer(Kind::motion, 0, 4, 0));
    // Same size and hot spot, other pixels: another cursor, numbered by the keys known before it.
    logger.cursorChanged(otherCustom);
    logger.pointerEvent(pointer(Kind::motion, 0, 5, 0));

    const InputLogSnapshot logs = logger.snapshot();
    std::vector<std::string> ids;
    for (const MouseEvent& move : logs.mouseMoves) {
        ids.push_back(*move.cursorId);
    }
    EXPECT_EQ(ids, (std::vector<std::string>{"arrow", "arrow", "custom-1", "arrow", "custom-1", "custom-2"}));
    ASSERT_EQ(logs.cursors.size(), 3u);
    EXPECT_EQ(logs.cursors[0], (CursorInfo{"arrow", {1, 2}, {12, 20}, true}));
    EXPECT_EQ(logs.cursors[1], (CursorInfo{"custom-1", {8, 8}, {16, 16}, false}));
    EXPECT_EQ(logs.cursors[2].id, "custom-2");

    const QImage written(QString::fromStdString((folder.path() / "custom-1.png").string()));
    ASSERT_FALSE(written.isNull());
    EXPECT_EQ(written.size(), QSize(16, 16));
    EXPECT_EQ(written.pixel(3, 3), 0xffff0000u);
    EXPECT_TRUE(fs::exists(folder.path() / "arrow.png"));
    EXPECT_TRUE(fs::exists(folder.path() / "custom-2.png"));
}

TEST(InputLoggerCursors, NamesTheStandardShapesOfCursorThemes) {
    EXPECT_EQ(InputLogger::systemCursorID("left_ptr"), "arrow");
    EXPECT_EQ(InputLogger::systemCursorID("xterm"), "iBeam");
    EXPECT_EQ(InputLogger::systemCursorID("pointer"), "pointingHand");
    EXPECT_EQ(InputLogger::systemCursorID("sb_h_double_arrow"), "resizeLeftRight");
    EXPECT_EQ(InputLogger::systemCursorID("not-allowed"), "operationNotAllowed");
    EXPECT_EQ(InputLogger::systemCursorID(""), std::nullopt);
    EXPECT_EQ(InputLogger::systemCursorID("watch"), std::nullopt);
}

}  // namespace
}  // namespace tavrin
