#include "TavrinCore/Capture/TakeFraming.h"

#include <gtest/gtest.h>

namespace tavrin {
namespace {

using StepTime = TakeFraming::StepTime;
using Focused = TakeFraming::FocusedElement;
using Kind = TakeFraming::StepKind;

const Size hd{1920, 1080};
const Rect wholeRecording(0, 0, 1920, 1080);

TEST(TakeFramingPlan, GivesTheWholeRecordingWithoutSizeOrStepsOnIt) {
    const std::map<std::string, StepTime> times{{"a", {0, 100}}};
    const std::map<std::string, Rect> frames{{"a", Rect(100, 100, 100, 100)}};
    const auto zeroWidth = TakeFraming::plan(times, frames, {"a"}, {0, 1080}, 1000, std::nullopt, {});
    EXPECT_EQ(zeroWidth.crop, Rect01::full());
    EXPECT_TRUE(zeroWidth.zooms.empty());
    const std::map<std::string, Rect> outside{{"a", Rect(2000, 100, 100, 100)}};
    const auto offRecording = TakeFraming::plan(times, outside, {"a"}, hd, 1000, std::nullopt, {});
    EXPECT_EQ(offRecording.crop, Rect01::full());
    EXPECT_TRUE(offRecording.zooms.empty());
}

TEST(TakeFramingPlan, CropsOneStepWithoutWindowsToSixteenByNineWithTheMinimumSide) {
    const auto plan =
        TakeFraming::plan({{"a", {1000, 2000}}}, {{"a", Rect(500, 500, 100, 100)}}, {"a"}, hd, 5000, std::nullopt, {});
    // 148 × 148 with the margin, 148 × 16/9 wide, then 200 high.
    const double width = 148.0 * 16 / 9;
    EXPECT_NEAR(plan.crop.width * 1920, width, 1e-9);
    EXPECT_NEAR(plan.crop.height * 1080, 200, 1e-9);
    EXPECT_NEAR(plan.crop.x * 1920, 550 - width / 2, 1e-9);
    EXPECT_NEAR(plan.crop.y * 1080, 450, 1e-9);
    // The step's window zoom: min(263.1 / 148, 200 / 148), from the step to the end.
    ASSERT_EQ(plan.zooms.size(), 1u);
    EXPECT_NEAR(plan.zooms[0].zoom, 200.0 / 148, 1e-9);
    EXPECT_EQ(plan.zooms[0].sourceStartMs, 1000);
    EXPECT_EQ(plan.zooms[0].sourceEndMs, 5000);
    EXPECT_EQ(plan.zooms[0].type, "manual");
    EXPECT_NEAR(plan.zooms[0].manualTargetPoint.x, 0.5, 1e-9);
    EXPECT_NEAR(plan.zooms[0].manualTargetPoint.y, 0.5, 1e-9);

    // Near a corner the crop stays inside the recording.
    const auto corner =
        TakeFraming::plan({{"a", {0, 1}}}, {{"a", Rect(0, 0, 50, 50)}}, {"a"}, hd, 10, std::nullopt, {});
    EXPECT_EQ(corner.crop.x, 0);
    EXPECT_EQ(corner.crop.y, 0);
    EXPECT_NEAR(corner.crop.height * 1080, 200, 1e-9);
}

TEST(TakeFramingPlan, StartsAWindowPieceOnlyWhenAnEdgeMovesMoreThanTheTolerance) {
    // The windows input makes the crop the whole recording.
    const std::optional<std::vector<Rect>> windows{{wholeRecording}};
    for (const double shift : {8.0, 9.0}) {
        const Rect first(100, 100, 592, 312);
        const Rect second(100 + shift, 100 - shift, 592, 312);
        const auto plan = TakeFraming::plan({{"a", {0, 100}}, {"b", {1000, 1100}}}, {{"a", first}, {"b", second}},
                                            {"a", "b"}, hd, 3000, windows, {});
        ASSERT_EQ(plan.zooms.size(), shift == 8 ? 1u : 2u) << shift;
        // 592 + 48 by 312 + 48 in 1920 × 1080: level 3.
        EXPECT_DOUBLE_EQ(plan.zooms[0].zoom, 3);
        EXPECT_EQ(plan.zooms.back().sourceEndMs, 3000);
    }
}

TEST(TakeFramingPlan, ZoomsOnlyOnWindowsThatLeaveRoomAndCapsTheLevel) {
    const std::optional<std::vector<Rect>> windows{{wholeRecording}};
    struct Case {
        Rect frame;
        std::optional<double> level;
    };
    const Case cases[] = {
        {Rect(0, 0, 1728 - 48, 100), std::nullopt},                  // 90 % of the width with its margin
        {Rect(0, 0, 1727 - 48, 100), 1920.0 / 1727},                 // just below
        {Rect(0, 0, 100, 972 - 48), std::nullopt},                   // 90 % of the height
        {Rect(400, 400, 320 - 48, 180 - 48), TakeFraming::maxZoom},  // would be 6
    };
    for (const Case& c : cases) {
        const auto plan = TakeFraming::plan({{"a", {0, 100}}}, {{"a", c.frame}}, {"a"}, hd, 1000, windows, {});
        if (!c.level) {
            EXPECT_TRUE(plan.zooms.empty()) << c.frame.width() << "x" << c.frame.height();
        } else {
            ASSERT_EQ(plan.zooms.size(), 1u);
            EXPECT_DOUBLE_EQ(plan.zooms[0].zoom, *c.level);
        }
    }
}

TEST(TakeFramingPlan, GroupsTargetsAndTimesTheirZooms) {
    const std::optional<std::vector<Rect>> windows{{wholeRecording}};
    // Step frames as large as the recording get no window zoom; only targets zoom.
    const std::map<std::string, Rect> frames{{"a", wholeRecording}, {"b", wholeRecording}, {"c", wholeRecording}};
    const std::map<std::string, Rect> targets{
        {"a", Rect(100, 100, 100, 100)}, {"b", Rect(200, 100, 100, 100)}, {"c", Rect(1500, 800, 100, 100)}};
    struct Case {
        StepTime b;
        StepTime c;
        std::vector<std::pair<double, double>> spans;
    };
    const Case cases[] = {
        // b starts 2500 ms after a ends and joins it; c is too far to join and starts much later.
        {{4500, 5000}, {9000, 9500}, {{700, 6500}, {8700, 11000}}},
        // 2501 ms: b starts its own group; c's lead cuts b's tail.
        {{4501, 5000}, {6000, 6500}, {{700, 3500}, {4201, 5700}, {5700, 8000}}},
    };
    for (const Case& c : cases) {
        const auto plan = TakeFraming::plan({{"a", {1000, 2000}}, {"b", c.b}, {"c", c.c}}, frames, {"a", "b", "c"}, hd,
                                            11000, windows, targets);
        std::vector<std::pair<double, double>> spans;
        for (const ZoomRange& zoom : plan.zooms) {
            spans.emplace_back(zoom.sourceStartMs, zoom.sourceEndMs);
            // 220 × 220 with the padding would allow 4.9; a target's own level stops at 2.
            EXPECT_DOUBLE_EQ(zoom.zoom, 2);
        }
        EXPECT_EQ(spans, c.spans);
    }
}

TEST(TakeFramingPlan, CutsWindowZoomsAroundTargetZoomsAndLiftsTargetsToTheirWindowsLevel) {
    const std::optional<std::vector<Rect>> windows{{wholeRecording}};
    const Rect window(100, 100, 592, 312);  // level 3
    // b's target zoom covers 1000...2000 of the window zoom 0...3000.
    const auto plan = TakeFraming::plan({{"a", {0, 100}}, {"b", {1300, 500}}}, {{"a", window}, {"b", window}},
                                        {"a", "b"}, hd, 3000, windows, {{"b", Rect(150, 150, 400, 200)}});
    ASSERT_EQ(plan.zooms.size(), 3u);
    EXPECT_EQ(plan.zooms[0].sourceStartMs, 0);
    EXPECT_EQ(plan.zooms[0].sourceEndMs, 1000);
    EXPECT_EQ(plan.zooms[1].sourceStartMs, 1000);
    EXPECT_EQ(plan.zooms[1].sourceEndMs, 2000);
    EXPECT_EQ(plan.zooms[2].sourceStartMs, 2000);
    EXPECT_EQ(plan.zooms[2].sourceEndMs, 3000);
    EXPECT_DOUBLE_EQ(plan.zooms[0].zoom, 3);
    EXPECT_DOUBLE_EQ(plan.zooms[2].zoom, 3);
    EXPECT_NE(plan.zooms[0].id, plan.zooms[2].id);
    // Its own size asks for 2; inside the window zoomed at 3 it gets 3.
    EXPECT_DOUBLE_EQ(plan.zooms[1].zoom, 3);

    // A window zoom shorter than 500 ms is dropped; so is a piece of 499 ms.
    EXPECT_TRUE(TakeFraming::plan({{"a", {0, 100}}}, {{"a", window}}, {"a"}, hd, 499, windows, {}).zooms.empty());
    const auto shortPiece = TakeFraming::plan({{"a", {0, 100}}, {"b", {1300, 500}}}, {{"a", window}, {"b", window}},
                                              {"a", "b"}, hd, 2499, windows, {{"b", Rect(150, 150, 400, 200)}});
    ASSERT_EQ(shortPiece.zooms.size(), 2u);
    EXPECT_EQ(shortPiece.zooms[1].sourceStartMs, 1000);
}

TEST(TakeFramingSteps, FramesWindowsOnTheDisplayAndNotesThoseOffIt) {
    const Rect display(1920, 0, 1280, 1080);
    EXPECT_EQ(TakeFraming::recordingFrame(Rect(1800, 100, 400, 300), display), Rect(0, 100, 280, 300));
    EXPECT_EQ(TakeFraming::recordingFrame(Rect(100, 100, 400, 300), display), std::nullopt);
    EXPECT_EQ(TakeFraming::offDisplayNote(3, Rect(100, 100, 400, 300), display),
              "Step 3 acted on another display, outside the recording.");
    EXPECT_EQ(TakeFraming::offDisplayNote(3, Rect(2000, 100, 400, 300), display), std::nullopt);
    EXPECT_EQ(TakeFraming::offDisplayNote(3, Rect(100, 100, 0, 0), display), std::nullopt);
}

TEST(TakeFramingSteps, TargetsTheFieldAKeyboardStepActedOn) {
    const Focused search{"AXSearchField", Rect(10, 10, 200, 30)};
    const Focused button{"AXButton", Rect(10, 10, 80, 30)};
    const Rect window(0, 0, 800, 600);
    EXPECT_EQ(TakeFraming::keyboardTarget(Kind::type, button, button, window), button.frame);
    EXPECT_EQ(TakeFraming::keyboardTarget(Kind::key, std::nullopt, search, window), search.frame);
    // The same field again: the key did not move the focus.
    EXPECT_EQ(TakeFraming::keyboardTarget(Kind::key, search, search, window), std::nullopt);
    EXPECT_EQ(TakeFraming::keyboardTarget(Kind::key, std::nullopt, button, window), std::nullopt);
    EXPECT_EQ(TakeFraming::keyboardTarget(Kind::other, std::nullopt, search, window), std::nullopt);
    EXPECT_EQ(TakeFraming::keyboardTarget(Kind::type, search, std::nullopt, window), std::nullopt);
    // More than 60 % of the window, or less than a point each way, is no target.
    const Focused large{"AXTextArea", Rect(0, 0, 800, 481)};
    EXPECT_EQ(TakeFraming::keyboardTarget(Kind::type, std::nullopt, large, window), std::nullopt);
    EXPECT_EQ(TakeFraming::keyboardTarget(Kind::type, std::nullopt, large, std::nullopt), large.frame);
    EXPECT_EQ(
        TakeFraming::keyboardTarget(Kind::type, std::nullopt, Focused{"AXTextField", Rect(0, 0, 0.5, 20)}, window),
        std::nullopt);
}

}  // namespace
}  // namespace tavrin
