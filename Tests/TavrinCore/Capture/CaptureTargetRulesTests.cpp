#include <gtest/gtest.h>

#include "TavrinCore/Capture/CaptureError.h"
#include "TavrinCore/Capture/ResolvedCapture.h"

namespace tavrin {
namespace {

TEST(AreaGeometry, ClipsRoundsOutwardsAndRefusesShortSides) {
    const Rect main(0, 0, 1920, 1080);
    const Rect second(1920, 0, 1280, 1024);
    struct Case {
        const char* name;
        Rect area;
        Rect display;
        double minimumSide;
        std::optional<Rect> bounds;
        std::optional<Rect> sourceRect;
    };
    const std::vector<Case> cases{
        {"inside, rounded outwards", {10.5, 20.25, 100, 50}, main, 2, Rect(10, 20, 101, 51), Rect(10, 20, 101, 51)},
        {"on the second display", {2000, 100, 300, 200}, second, 2, Rect(2000, 100, 300, 200), Rect(80, 100, 300, 200)},
        {"clipped to the display",
         {1800, 1000, 400, 400},
         main,
         2,
         Rect(1800, 1000, 120, 80),
         Rect(1800, 1000, 120, 80)},
        {"misses the display", {3000, 0, 10, 10}, main, 2, std::nullopt, std::nullopt},
        {"touches the edge only", {1920, 0, 10, 10}, main, 1, std::nullopt, std::nullopt},
        {"1.5 points become 2", {4, 4, 1.5, 1.5}, main, 2, Rect(4, 4, 2, 2), Rect(4, 4, 2, 2)},
        {"1 point fails 2", {4, 4, 1, 1}, main, 2, std::nullopt, std::nullopt},
        {"1 point passes 1", {4, 4, 1, 1}, main, 1, Rect(4, 4, 1, 1), Rect(4, 4, 1, 1)},
    };
    for (const Case& c : cases) {
        const auto geometry = CaptureTarget::areaGeometry(c.area, c.display, c.minimumSide);
        ASSERT_EQ(geometry.has_value(), c.bounds.has_value()) << c.name;
        if (geometry) {
            EXPECT_EQ(geometry->bounds, *c.bounds) << c.name;
            EXPECT_EQ(geometry->sourceRect, *c.sourceRect) << c.name;
        }
    }
}

TEST(CaptureTargets, CompareEveryPayloadInOrder) {
    EXPECT_NE(CaptureTarget::apps(1, {"a", "b"}), CaptureTarget::apps(1, {"b", "a"}));
    EXPECT_EQ(CaptureTarget::apps(1, {"a", "b"}), CaptureTarget::apps(1, {"a", "b"}));
    EXPECT_NE(CaptureTarget::areaOf(1, {0, 0, 10, 10.000001}), CaptureTarget::areaOf(1, {0, 0, 10, 10}));
}

TEST(CaptureErrors, SayTheirSentences) {
    using C = CaptureError::Case;
    const std::vector<std::pair<C, std::string>> cases{
        {C::displayNotFound, "The display is no longer connected."},
        {C::windowNotFound, "The window is no longer on screen."},
        {C::emptyArea, "The area is outside the display."},
        {C::noFrames, "The screen sent no picture."},
        {C::appsNotRunning, "None of the task's apps is open."},
    };
    for (const auto& [errorCase, sentence] : cases) {
        EXPECT_EQ(CaptureError(errorCase).what(), sentence);
    }
}

constexpr std::int32_t ownPID = 500;

// Display 1 at the origin, display 2 beside it; from bottom to top: the desktop, an editor, Tavrin's window, a
// terminal, and a window that gives no process.
ShareableContent desk() {
    ShareableContent content;
    content.displays = {{1, Rect(0, 0, 1920, 1080)}, {2, Rect(1920, 0, 1280, 1024)}};
    content.windows = {
        {10, 300, "Desktop", Rect(0, 0, 3200, 1080), true},
        {20, 301, "Editor", Rect(100, 100, 800, 600), false},
        {30, ownPID, "Tavrin", Rect(500, 400, 400, 300), false},
        {40, 302, "Terminal", Rect(2000, 100, 600, 400), false},
        {41, 302, "Terminal", Rect(2100, 200, 600, 400), false},
        {50, std::nullopt, "", Rect(0, 0, 10, 10), false},
    };
    return content;
}

TEST(CaptureResolution, KeepsOurWindowsAndTheDesktopOutOfDisplays) {
    struct Case {
        const char* name;
        CaptureExclusions exclusions;
        std::vector<std::uint32_t> hidden;
    };
    const std::vector<Case> cases{
        {"own windows", {true, {40}, false}, {30}},
        {"own windows and desktop", {true, {}, true}, {30, 10}},
        {"listed windows, any owner", {false, {40, 99}, false}, {40}},
        {"listed missing windows hide nothing", {false, {99}, false}, {}},
        {"listed windows and desktop", {false, {30}, true}, {30, 10}},
    };
    for (const Case& c : cases) {
        const auto resolved = ResolvedCapture::resolve(CaptureTarget::display(1), desk(), c.exclusions, 2, ownPID);
        EXPECT_EQ(resolved.hiddenWindowIDs, c.hidden) << c.name;
        EXPECT_EQ(resolved.bounds, Rect(0, 0, 1920, 1080)) << c.name;
        EXPECT_EQ(resolved.displayID, 1u) << c.name;
        EXPECT_FALSE(resolved.sourceRect) << c.name;
    }
}

TEST(CaptureResolution, ResolvesWindowsAreasAndTheirErrors) {
    const CaptureExclusions exclusions{true, {}, true};
    const auto window = ResolvedCapture::resolve(CaptureTarget::window(20), desk(), exclusions, 2, ownPID);
    EXPECT_EQ(window.bounds, Rect(100, 100, 800, 600));
    EXPECT_EQ(window.windowID, 20u);
    EXPECT_FALSE(window.displayID);
    EXPECT_FALSE(window.sourceRect);
    EXPECT_TRUE(window.hiddenWindowIDs.empty());

    const auto area =
        ResolvedCapture::resolve(CaptureTarget::areaOf(2, {2000, 50, 200, 100}), desk(), exclusions, 2, ownPID);
    EXPECT_EQ(area.bounds, Rect(2000, 50, 200, 100));
    EXPECT_EQ(area.sourceRect, Rect(80, 50, 200, 100));
    EXPECT_EQ(area.displayID, 2u);
    EXPECT_EQ(area.hiddenWindowIDs, (std::vector<std::uint32_t>{30, 10}));

    const auto failure = [&](const CaptureTarget& target, double minimumSide) {
        try {
            ResolvedCapture::resolve(target, desk(), exclusions, minimumSide, ownPID);
        } catch (const CaptureError& error) {
            return std::optional(error.errorCase());
        }
        return std::optional<CaptureError::Case>();
    };
    using C = CaptureError::Case;
    EXPECT_EQ(failure(CaptureTarget::display(3), 2), C::displayNotFound);
    EXPECT_EQ(failure(CaptureTarget::window(77), 2), C::windowNotFound);
    // A missing display is reported before an empty area.
    EXPECT_EQ(failure(CaptureTarget::areaOf(3, {5000, 0, 1, 1}), 2), C::displayNotFound);
    EXPECT_EQ(failure(CaptureTarget::areaOf(1, {5, 5, 1, 1}), 2), C::emptyArea);
    EXPECT_EQ(failure(CaptureTarget::areaOf(1, {5, 5, 1, 1}), 1), std::nullopt);
    EXPECT_EQ(failure(CaptureTarget::apps(1, {"Nothing"}), 1), C::appsNotRunning);
}

TEST(CaptureResolution, IncludesChosenApplicationsWithHelpersAndExceptsHiddenWindows) {
    ShareableContent content = desk();
    content.windows.push_back({60, 303, ResolvedCapture::systemHelperIDs().front(), Rect(0, 0, 5, 5), false});
    const auto resolved = ResolvedCapture::resolve(CaptureTarget::apps(1, {"Terminal"}), content,
                                                   CaptureExclusions{true, {41, 20}, false}, 1, ownPID);
    EXPECT_EQ(resolved.appsSelection->pids, (std::set<std::int32_t>{302, 303}));
    EXPECT_EQ(resolved.appsSelection->exceptedWindowIDs, (std::set<std::uint32_t>{41}));
    EXPECT_EQ(resolved.hiddenWindowIDs, (std::vector<std::uint32_t>{41}));
    EXPECT_EQ(resolved.bounds, Rect(0, 0, 1920, 1080));

    // A helper alone is not an application of the task.
    const std::string helper = ResolvedCapture::systemHelperIDs().back();
    EXPECT_TRUE(ResolvedCapture::appsIncluded({{helper, 9}}, {"Terminal"}, ownPID).empty());
    // Tavrin is included only when it is itself wanted, even as a helper.
    EXPECT_EQ(ResolvedCapture::appsIncluded({{"Terminal", 302}, {helper, ownPID}}, {"Terminal"}, ownPID),
              (std::vector<std::int32_t>{302}));
    EXPECT_EQ(ResolvedCapture::appsIncluded({{"Tavrin", ownPID}, {"Terminal", 302}}, {"Tavrin"}, ownPID),
              (std::vector<std::int32_t>{ownPID}));
}

TEST(CaptureResolution, UpdatesAnApplicationsFilterOnlyForANonEmptyChange) {
    const AppsSelection current{{1, 2}, {7}};
    EXPECT_FALSE(ResolvedCapture::appsFilterNeedsUpdate(current, current));
    EXPECT_TRUE(ResolvedCapture::appsFilterNeedsUpdate(current, {{1, 2, 3}, {7}}));
    EXPECT_TRUE(ResolvedCapture::appsFilterNeedsUpdate(current, {{1, 2}, {}}));
    EXPECT_FALSE(ResolvedCapture::appsFilterNeedsUpdate(current, {{}, {8}}));
}

}  // namespace
}  // namespace tavrin
