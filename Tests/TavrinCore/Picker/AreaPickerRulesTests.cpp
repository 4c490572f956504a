#include <gtest/gtest.h>

#include <cmath>

#include "TavrinCore/Picker/AreaPickerGeometry.h"
#include "TavrinCore/Picker/AreaSizeValues.h"
#include "TavrinCore/Picker/CountdownTiming.h"
#include "TavrinCore/Picker/RecordingBarRules.h"

namespace tavrin {
namespace {

namespace G = AreaPickerGeometry;

const Size screen{1920, 1080};

TEST(AreaPickerGeometry, HandlesWinOverTheInteriorAndTheLowerIndexWins) {
    const Rect area(100, 100, 200, 100);
    const auto points = G::handlePoints(area);
    EXPECT_EQ(points[0], (Point{100, 100}));
    EXPECT_EQ(points[3], (Point{300, 150}));
    EXPECT_EQ(points[7], (Point{100, 150}));
    struct Case {
        Point at;
        std::optional<int> handle;
    };
    const Case cases[] = {
        {{95, 95}, 0},                                   // just outside the area, within reach
        {{107, 100}, 0},                                 // inside, near the corner
        {{109.99, 100}, 0}, {{110, 100}, std::nullopt},  // exactly 10 away: not within reach
        {{200, 195}, 5},    {{200, 150}, std::nullopt},  // the interior
    };
    for (const Case& c : cases) {
        EXPECT_EQ(G::handleAt(c.at, area, true), c.handle) << c.at.x << "," << c.at.y;
    }
    // Immediate pickers have no handles.
    EXPECT_EQ(G::handleAt({100, 100}, area, false), std::nullopt);
    // A tiny area: two handles in reach, the lower index wins.
    EXPECT_EQ(G::handleAt({103, 100}, Rect(100, 100, 6, 6), true), 0);
}

TEST(AreaPickerGeometry, CursorFollowsHandlesInteriorAndCommitKind) {
    const Rect area(100, 100, 200, 100);
    using C = G::Cursor;
    EXPECT_EQ(G::cursorAt({200, 100}, area, true, true), C::resizeUpDown);
    EXPECT_EQ(G::cursorAt({300, 150}, area, true, true), C::resizeLeftRight);
    EXPECT_EQ(G::cursorAt({300, 200}, area, true, true), C::crosshair);
    EXPECT_EQ(G::cursorAt({200, 150}, area, true, true), C::openHand);
    EXPECT_EQ(G::cursorAt({800, 800}, area, true, true), C::arrow);
    EXPECT_EQ(G::cursorAt({800, 800}, std::nullopt, true, true), C::arrow);  // area on another screen
    EXPECT_EQ(G::cursorAt({800, 800}, std::nullopt, true, false), C::crosshair);
    EXPECT_EQ(G::cursorAt({200, 150}, area, false, true), C::crosshair);
}

TEST(AreaPickerGeometry, DragsCreateMoveAndResize) {
    const Rect area(100, 100, 200, 100);
    // Classification.
    EXPECT_EQ(G::classify({95, 95}, area, true).kind, G::Drag::Kind::resize);
    EXPECT_EQ(G::classify({200, 150}, area, true).kind, G::Drag::Kind::move);
    EXPECT_EQ(G::classify({200, 150}, area, false).kind, G::Drag::Kind::create);  // immediate: always new
    EXPECT_EQ(G::classify({900, 900}, area, true).kind, G::Drag::Kind::create);

    struct Case {
        const char* name;
        G::Drag drag;
        Point start;
        Point current;
        bool soft;
        Rect expected;
    };
    const Case cases[] = {
        {"new area",
         {G::Drag::Kind::create, {200, 300}, {}, 0},
         {200, 300},
         {500, 100},
         false,
         Rect(200, 100, 300, 200)},
        {"snaps to the left edge",
         {G::Drag::Kind::create, {6, 300}, {}, 0},
         {6, 300},
         {400, 500},
         false,
         Rect(0, 300, 400, 200)},
        {"soft snap stays",
         {G::Drag::Kind::create, {6, 300}, {}, 0},
         {6, 300},
         {400, 500},
         true,
         Rect(6, 300, 394, 200)},
        {"clipped to the screen",
         {G::Drag::Kind::create, {1800, 1000}, {}, 0},
         {1800, 1000},
         {2500, 1400},
         false,
         Rect(1800, 1000, 120, 80)},
        {"along the edge gives zero width",
         {G::Drag::Kind::create, {5, 200}, {}, 0},
         {5, 200},
         {8, 600},
         false,
         Rect(0, 200, 0, 400)},
        {"move stops at the edge",
         {G::Drag::Kind::move, {}, area, 0},
         {200, 150},
         {-500, 150},
         false,
         Rect(0, 100, 200, 100)},
        {"move beyond the far edge",
         {G::Drag::Kind::move, {}, area, 0},
         {200, 150},
         {5000, 5000},
         false,
         Rect(1720, 980, 200, 100)},
        {"resize bottom-right",
         {G::Drag::Kind::resize, {}, area, 4},
         {300, 200},
         {350, 260},
         false,
         Rect(100, 100, 250, 160)},
        {"left-centre past the right edge flips",
         {G::Drag::Kind::resize, {}, area, 7},
         {100, 150},
         {400, 150},
         false,
         Rect(300, 100, 100, 100)},
        {"top-centre clipped",
         {G::Drag::Kind::resize, {}, area, 1},
         {200, 100},
         {200, -300},
         false,
         Rect(100, 0, 200, 200)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(G::dragged(c.drag, c.start, c.current, screen, c.soft), c.expected) << c.name;
    }
    // What the picker stores: integral, in global coordinates.
    EXPECT_EQ(G::globalArea(Rect(10.4, 20.6, 100.2, 50), Rect(1920, 0, 1280, 1080)), Rect(1930, 20, 101, 51));
}

TEST(AreaPickerGeometry, ControlsGoBelowElseAboveElseInside) {
    const Rect bounds(0, 0, 1920, 1080);
    const Size controls{272, 200};
    // Below: 20 under the area.
    EXPECT_EQ(G::controlsCenter(Rect(800, 100, 300, 300), bounds, controls), (Point{950, 400 + 20 + 100}));
    // Above: no room below.
    EXPECT_EQ(G::controlsCenter(Rect(800, 700, 300, 300), bounds, controls), (Point{950, 700 - 20 - 100}));
    // Inside: no room either way.
    EXPECT_EQ(G::controlsCenter(Rect(800, 100, 300, 900), bounds, controls), (Point{950, 1000 - 200 - 20 + 100}));
    // Horizontally kept 10 points from the sides.
    EXPECT_EQ(G::controlsCenter(Rect(0, 100, 50, 50), bounds, controls).x, 136 + 10);
    EXPECT_EQ(G::controlsCenter(Rect(1900, 100, 20, 50), bounds, controls).x, 1920 - 136 - 10);
}

TEST(AreaSizeValues, FieldsShowWholeNumbersAndReadWholeTexts) {
    EXPECT_EQ(AreaSizeValues::fieldText(1280.6), "1280");
    EXPECT_EQ(AreaSizeValues::fieldText(-12.7), "-12");
    EXPECT_EQ(AreaSizeValues::fieldText(12.7), "12");
    const std::pair<const char*, std::optional<double>> cases[] = {
        {"1920", 1920.0},      {"12.7", 12.7},        {"-50", -50.0},        {"+5", 5.0},
        {"", std::nullopt},    {" 5", std::nullopt},  {"5px", std::nullopt}, {"abc", std::nullopt},
        {"nan", std::nullopt}, {"1,5", std::nullopt}, {"1e400", HUGE_VAL},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(AreaSizeValues::typedNumber(text), expected) << text;
    }
}

TEST(AreaSizeValues, SizesAndPositionsStayOnTheDisplay) {
    const Rect display(0, 0, 1440, 900);
    const Rect area(100, 90, 1281, 720);  // centre (740.5, 450)
    // 1920 wide is capped to the display and pushed inside it.
    EXPECT_EQ(AreaSizeValues::resized(area, {1920, 720}, display), Rect(0, 90, 1440, 720));
    EXPECT_EQ(AreaSizeValues::resized(area, {0, 720}, display), Rect(740, 90, 1, 720));
    EXPECT_EQ(AreaSizeValues::resized(area, {-5, 100}, display).width(), 1);
    // Position relative to a secondary display.
    EXPECT_EQ(AreaSizeValues::position(Rect(2000, 50, 10, 10), Rect(1920, 0, 1280, 1080)), (Point{80, 50}));
}

TEST(CountdownTiming, SecondsAndFractionFollowTheEndTime) {
    const double end = 10'000;
    EXPECT_EQ(CountdownTiming::secondsLeft(end, end - 2300), 3);
    EXPECT_EQ(CountdownTiming::secondsLeft(end, end - 3000), 3);
    EXPECT_EQ(CountdownTiming::secondsLeft(end, end + 500), 0);
    EXPECT_EQ(CountdownTiming::secondsLeft(std::nullopt, 0), 0);
    EXPECT_DOUBLE_EQ(CountdownTiming::fractionLeft(end, 4, end - 4000), 1);
    EXPECT_DOUBLE_EQ(CountdownTiming::fractionLeft(end, 4, end - 1000), 0.25);
    EXPECT_DOUBLE_EQ(CountdownTiming::fractionLeft(end, 4, end - 6000), 1.5);
    EXPECT_DOUBLE_EQ(CountdownTiming::fractionLeft(end, 4, end + 1), 0);
    EXPECT_DOUBLE_EQ(CountdownTiming::fractionLeft(end, 0, end - 1), 0);
    EXPECT_DOUBLE_EQ(CountdownTiming::fractionLeft(std::nullopt, 4, 0), 0);
    // A 5-second countdown started at 0: each tick falls on a whole second of the one end time.
    for (int shown = 5; shown >= 1; --shown) {
        EXPECT_DOUBLE_EQ(CountdownTiming::wakeMs(5000, shown), (6 - shown) * 1000.0) << shown;
    }
}

TEST(RecordingBarRules, ButtonFillsAndInputLooks) {
    namespace R = RecordingBarRules;
    // Active, hovered and pressed: pressed wins; released while hovered; left; an inactive one.
    EXPECT_EQ(R::buttonFill(true, true, true), 0.48);
    EXPECT_EQ(R::buttonFill(false, true, true), 0.38);
    EXPECT_EQ(R::buttonFill(false, false, true), 0.12);
    EXPECT_EQ(R::buttonFill(false, false, false), 0);
    EXPECT_EQ(R::recordButtonBrightness(true, true), -0.08);
    EXPECT_EQ(R::recordButtonBrightness(false, true), 0.06);

    const std::string on = "microphone.fill";
    const std::string off = "microphone.slash";
    struct Case {
        InputAccess access;
        const std::string& symbol;
        const char* tip;
        const char* value;
        bool primary;
    };
    const Case cases[] = {
        {InputAccess::off, off, "Microphone", "Off", false},
        {InputAccess::ready, on, "Microphone", "On", true},
        {InputAccess::needsAccess, on, "Allow microphone access", "Needs access", true},
        {InputAccess::denied, on, "Microphone access is off. Recordings go ahead without it.",
         "Access is off in System Settings", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(R::inputSymbol(c.access, on, off), c.symbol);
        EXPECT_EQ(R::inputTip(c.access, "Microphone"), c.tip);
        EXPECT_EQ(R::inputAccessibilityValue(c.access), c.value);
        EXPECT_EQ(R::inputIsPrimary(c.access), c.primary);
    }
    EXPECT_EQ(R::meterWidth(100, 0), 3);
    EXPECT_EQ(R::meterWidth(100, 0.5), 50);
    EXPECT_EQ(R::meterWidth(100, 1.5), 100);
}

}  // namespace
}  // namespace tavrin
