#include <gtest/gtest.h>

#include <map>

#include "TavrinCore/Picker/CapturableWindow.h"
#include "TavrinCore/Picker/PickerOverlayRules.h"
#include "TavrinCore/Picker/TargetPickerModel.h"

namespace tavrin {
namespace {

class FakeEnvironment : public PickerEnvironment {
public:
    std::map<std::uint32_t, Rect> displays{{1, Rect(0, 0, 1920, 1080)}, {2, Rect(1920, 0, 1280, 1080)}};
    std::vector<CapturableWindow> listed;
    mutable int windowReads = 0;
    mutable std::optional<bool> lastIncludingOwn;

    std::vector<std::uint32_t> displayIDs() const override {
        std::vector<std::uint32_t> ids;
        for (const auto& [id, bounds] : displays) {
            ids.push_back(id);
        }
        return ids;
    }
    std::optional<Rect> displayBounds(std::uint32_t id) const override {
        const auto found = displays.find(id);
        return found == displays.end() ? std::nullopt : std::optional<Rect>(found->second);
    }
    std::vector<CapturableWindow> windows(bool includingOwn) const override {
        ++windowReads;
        lastIncludingOwn = includingOwn;
        return listed;
    }
};

CapturableWindow window(std::uint32_t id, Rect frame) {
    return {id, 100 + static_cast<std::int32_t>(id), "App " + std::to_string(id), "", frame};
}

TEST(CapturableWindow, KeepsOnlyRecordableWindowsInListOrder) {
    using L = CapturableWindow::Listing;
    const std::vector<L> listing = {
        {1, 10, "Front", "Doc", Rect(0, 0, 40, 40), true, true, std::nullopt},   // exactly 40 × 40
        {2, 10, "Narrow", "", Rect(0, 0, 39, 200), true, true, std::nullopt},    // too narrow
        {3, 99, "Own", "", Rect(0, 0, 500, 500), true, true, std::nullopt},      // our own process
        {4, 10, "Dock", "", Rect(0, 0, 500, 40), true, false, std::nullopt},     // not the normal layer
        {5, 10, "Hidden", "", Rect(0, 0, 500, 500), false, true, std::nullopt},  // not on screen
        {6, 10, "Clear", "", Rect(0, 0, 500, 500), true, true, 0.0},             // fully transparent
        {7, std::nullopt, "NoPID", "", Rect(0, 0, 500, 500), true, true, std::nullopt},
        {8, 11, "", "", Rect(10, 20, 300, 200), true, true, 0.5},  // no name, half transparent
    };
    const std::vector<CapturableWindow> expected = {{1, 10, "Front", "Doc", Rect(0, 0, 40, 40)},
                                                    {8, 11, "", "", Rect(10, 20, 300, 200)}};
    EXPECT_EQ(CapturableWindow::filter(listing, 99), expected);
    // Including our own windows: -1 matches no process.
    EXPECT_EQ(CapturableWindow::filter(listing, -1).size(), 3u);
    // One window moved: same identity, unequal values.
    CapturableWindow moved = expected[1];
    moved.frame = moved.frame.offsetBy(5, 0);
    EXPECT_EQ(moved.id, expected[1].id);
    EXPECT_NE(moved, expected[1]);
}

TEST(TargetPickerModel, ModeChangesClearTransientStateAndPreselectASingleDisplay) {
    FakeEnvironment environment;
    environment.listed = {window(7, Rect(0, 0, 400, 300))};
    TargetPickerModel picker({}, environment);
    int changes = 0;
    picker.onChange = [&] { ++changes; };

    picker.setMode(PickerMode::area);
    picker.setArea(Rect(10, 10, 200, 200));
    picker.setAreaDisplayID(1);
    picker.setDrawingArea(true);
    picker.setHoveredDisplayID(2);
    picker.setMode(PickerMode::display);
    EXPECT_EQ(picker.area(), std::nullopt);
    EXPECT_EQ(picker.areaDisplayID(), std::nullopt);
    EXPECT_FALSE(picker.isDrawingArea());
    EXPECT_EQ(picker.hoveredDisplayID(), std::nullopt);
    // Two displays: nothing until a click.
    EXPECT_EQ(picker.selectedDisplayID(), std::nullopt);

    environment.displays.erase(2);
    picker.setMode(PickerMode::display);
    EXPECT_EQ(picker.selectedDisplayID(), 1u);
    // Leaving display mode recomputes the selection rather than keeping it.
    picker.setMode(PickerMode::window);
    EXPECT_EQ(picker.selectedDisplayID(), std::nullopt);
    EXPECT_EQ(picker.windows(), environment.listed);
    EXPECT_EQ(environment.lastIncludingOwn, false);

    // Unchanged values notify nobody.
    changes = 0;
    picker.setHoveredWindowID(std::nullopt);
    picker.setWindows(environment.listed);
    EXPECT_EQ(changes, 0);
    picker.setHoveredWindowID(7);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(picker.hoveredWindow(), environment.listed[0]);
}

TEST(TargetPickerModel, ClicksSelectToggleOrCommitByTheCommitKind) {
    FakeEnvironment environment;
    environment.listed = {window(7, Rect(0, 0, 400, 300))};
    std::vector<CaptureTarget> commits;

    TargetPickerModel confirm({}, environment);
    confirm.onCommit = [&](const CaptureTarget& t) { commits.push_back(t); };
    confirm.setMode(PickerMode::window);
    confirm.clickHoveredWindow();  // nothing hovered: nothing happens
    EXPECT_EQ(confirm.selectedWindowID(), std::nullopt);
    confirm.setHoveredWindowID(7);
    confirm.clickHoveredWindow();
    EXPECT_EQ(confirm.selectedWindowID(), 7u);
    confirm.clickHoveredWindow();  // a second click deselects
    EXPECT_EQ(confirm.selectedWindowID(), std::nullopt);
    confirm.setMode(PickerMode::display);
    confirm.clickDisplay(2);
    confirm.clickDisplay(2);
    EXPECT_EQ(confirm.selectedDisplayID(), 2u);
    confirm.setMode(PickerMode::area);
    confirm.setArea(Rect(0, 0, 300, 300));
    confirm.setAreaDisplayID(1);
    confirm.finishAreaDrag();
    EXPECT_TRUE(commits.empty());

    PickerOptions immediateOptions;
    immediateOptions.commit = PickerCommit::immediate;
    TargetPickerModel immediate(immediateOptions, environment);
    immediate.onCommit = [&](const CaptureTarget& t) { commits.push_back(t); };
    immediate.setMode(PickerMode::window);
    immediate.clickHoveredWindow();
    immediate.setHoveredWindowID(7);
    immediate.clickHoveredWindow();
    immediate.clickDisplay(2);
    immediate.setMode(PickerMode::area);
    immediate.setAreaDisplayID(1);
    const std::pair<Rect, bool> areas[] = {
        {Rect(5, 5, 0.5, 40), false}, {Rect(5, 5, 1, 1), true}, {Rect(5, 5, 40, 0), false}};
    for (const auto& [area, commits_] : areas) {
        immediate.setArea(area);
        const std::size_t before = commits.size();
        immediate.finishAreaDrag();
        EXPECT_EQ(commits.size(), before + (commits_ ? 1 : 0)) << area.width() << "x" << area.height();
    }
    const std::vector<CaptureTarget> expected = {CaptureTarget::window(7), CaptureTarget::display(2),
                                                 CaptureTarget::areaOf(1, Rect(5, 5, 1, 1))};
    EXPECT_EQ(commits, expected);
}

TEST(TargetPickerModel, SpaceTradesWindowAndAreaModesOnlyWithoutCommandKeys) {
    FakeEnvironment environment;
    TargetPickerModel picker({}, environment);
    struct Case {
        std::optional<PickerMode> mode;
        bool control, option, command;
        std::optional<PickerMode> expected;
    };
    const Case cases[] = {
        {PickerMode::window, false, false, false, PickerMode::area},
        {PickerMode::area, false, false, false, PickerMode::window},
        {PickerMode::area, false, false, true, std::nullopt},
        {PickerMode::area, true, false, false, std::nullopt},
        {PickerMode::window, false, true, false, std::nullopt},
        {PickerMode::display, false, false, false, std::nullopt},
        {std::nullopt, false, false, false, std::nullopt},
    };
    for (const Case& c : cases) {
        picker.setMode(c.mode);
        EXPECT_EQ(picker.spaceToggle(c.control, c.option, c.command), c.expected);
    }
}

TEST(TargetPickerModel, AreaOriginStaysOnItsDisplayWithItsSize) {
    FakeEnvironment environment;
    TargetPickerModel picker({}, environment);
    picker.setAreaOrigin({5, 5});  // no area: nothing
    EXPECT_EQ(picker.area(), std::nullopt);
    picker.setMode(PickerMode::area);
    picker.setArea(Rect(2000, 100, 400, 300));
    picker.setAreaDisplayID(2);  // 1920, 0, 1280 × 1080
    const std::pair<Point, Rect> cases[] = {
        {{1920 - 50, 100}, Rect(1920, 100, 400, 300)},    // beyond the left edge
        {{1920 + 12.7, 40}, Rect(1932.7, 40, 400, 300)},  // not rounded
        {{5000, 5000}, Rect(3200 - 400, 1080 - 300, 400, 300)},
    };
    for (const auto& [origin, expected] : cases) {
        picker.setAreaOrigin(origin);
        EXPECT_EQ(picker.area(), expected);
    }
}

TEST(PickerOverlayRules, LabelsAndReadout) {
    EXPECT_EQ(PickerOverlayRules::displayInfo(Rect(0, 0, 1920, 1080), 60), "1920\u00d71080 \u2022 60FPS");
    EXPECT_EQ(PickerOverlayRules::displayInfo(Rect(0, 0, 1512.9, 982), 120), "1512\u00d7982 \u2022 120FPS");
    EXPECT_EQ(PickerOverlayRules::windowSize(Rect(3, 4, 800.7, 600)), "800 \u00d7 600");
    EXPECT_EQ(PickerOverlayRules::readoutSize({639.5, 480.4}), "640 \u00d7 480");
    EXPECT_EQ(PickerOverlayRules::readoutOffset({1000, 700}, {1080, 720}), (Point{990, 694}));
    EXPECT_EQ(PickerOverlayRules::readoutOffset({100, 50}, {1080, 720}), (Point{110, 60}));
}

TEST(PickerOverlayRules, HoverHighlightAndCrosshair) {
    FakeEnvironment environment;
    // Front-most first: 1 overlaps 2; 3 spans both screens.
    environment.listed = {window(1, Rect(100, 100, 400, 300)), window(2, Rect(300, 200, 400, 300)),
                          window(3, Rect(1800, 500, 400, 300))};
    TargetPickerModel picker({}, environment);
    picker.setMode(PickerMode::window);
    EXPECT_EQ(PickerOverlayRules::windowAt(picker.windows(), {350, 250}), 1u);
    EXPECT_EQ(PickerOverlayRules::windowAt(picker.windows(), {650, 450}), 2u);
    EXPECT_EQ(PickerOverlayRules::windowAt(picker.windows(), {1000, 1000}), std::nullopt);

    const Rect mainScreen(0, 0, 1920, 1080);
    const Rect sideScreen(1920, 0, 1280, 1080);
    picker.setHoveredWindowID(3);
    EXPECT_EQ(PickerOverlayRules::shownWindows(picker, mainScreen).size(), 1u);
    EXPECT_EQ(PickerOverlayRules::shownWindows(picker, sideScreen).size(), 1u);
    picker.setSelectedWindowID(1);
    const auto shown = PickerOverlayRules::shownWindows(picker, mainScreen);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].window.id, 1u);
    EXPECT_FALSE(shown[0].outlineOnly);
    EXPECT_TRUE(shown[1].outlineOnly);

    picker.setHoveredDisplayID(2);
    picker.setSelectedDisplayID(1);
    EXPECT_TRUE(PickerOverlayRules::displayLit(picker, 1));
    EXPECT_TRUE(PickerOverlayRules::displayLit(picker, 2));

    struct Case {
        int crosshairMode;
        bool command;
        bool hasArea;
        bool drawing;
        Point pointer;
        bool main, side;
    };
    const Case cases[] = {
        {2, false, false, false, {100, 100}, true, false}, {1, false, false, false, {100, 100}, false, false},
        {1, true, false, false, {2000, 100}, false, true}, {0, true, false, false, {100, 100}, false, false},
        {2, false, true, false, {100, 100}, false, false}, {2, false, true, true, {100, 100}, true, false},
    };
    for (const Case& c : cases) {
        PickerOptions options;
        options.crosshairMode = c.crosshairMode;
        picker.setOptions(options);
        picker.setMode(PickerMode::area);
        picker.setCommandHeld(c.command);
        picker.setPointerLocation(c.pointer);
        if (c.hasArea) {
            picker.setArea(Rect(10, 10, 100, 100));
        }
        picker.setDrawingArea(c.drawing);
        EXPECT_EQ(PickerOverlayRules::showsCrosshair(picker, mainScreen), c.main) << c.crosshairMode;
        EXPECT_EQ(PickerOverlayRules::showsCrosshair(picker, sideScreen), c.side) << c.crosshairMode;
    }
    picker.setMode(PickerMode::window);
    EXPECT_FALSE(PickerOverlayRules::showsCrosshair(picker, mainScreen));
}

}  // namespace
}  // namespace tavrin
