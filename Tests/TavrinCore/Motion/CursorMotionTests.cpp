#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "MotionTestSupport.h"
#include "Support/TimelineFixtures.h"
#include "TavrinCore/Motion/CursorMotion.h"
#include "TavrinCore/Motion/ExactSpring.h"

namespace tavrin {
namespace {

using testing::eventTimes;

using testing::makeSlice;
using Key = CursorMotion::RotationKey;

CursorEvent at(double t, double x, double y, std::string type = "mouseMoved", std::string cursorId = "arrow") {
    return {t, x, y, std::move(type), std::move(cursorId)};
}

// A scene of the given slices over a 1000 × 1000 crop at the origin, with no shake removal.
CursorMotion::Inputs inputsFor(std::vector<CursorEvent> events, std::vector<Slice> slices,
                               std::optional<SpringConfig> mouseSpring = SpringConfig::timelineDefault()) {
    CursorMotion::Inputs inputs;
    std::vector<CursorEvent> clicks;
    for (const CursorEvent& event : events) {
        if (event.type == "mouseDown" || event.type == "mouseUp") {
            clicks.push_back(event);
        }
    }
    inputs.input = CursorInput(std::move(events), std::move(clicks), {});
    inputs.cropSize = {1000, 1000};
    inputs.mouseSpring = mouseSpring;
    inputs.slices = slices;
    inputs.timeline = TimelineMap(std::move(slices));
    inputs.cursor.removeShakeTreshold = 0;
    return inputs;
}

TEST(CursorMotion, RemovesShake) {
    const CursorEvent near0 = at(0, 100, 100);
    struct Case {
        const char* name;
        std::vector<CursorEvent> events;
        std::vector<double> kept;
    };
    const Case cases[] = {
        {"a far press goes with its release",
         {near0, at(100, 2000, 2000, "mouseDown"), at(200, 100, 100, "mouseUp"), at(300, 110, 100), at(400, 100, 90)},
         {0, 300, 400}},
        {"a single far move",
         {near0, at(100, 110, 100), at(200, 2000, 2000), at(300, 100, 110), at(400, 100, 100)},
         {0, 100, 300, 400}},
        {"a far press and release: the move before them and the release go, the press stays",
         {near0, at(100, 110, 100), at(200, 2000, 2000, "mouseDown"), at(300, 2000, 2000, "mouseUp"),
          at(400, 100, 100), at(500, 100, 110)},
         {0, 200, 400, 500}},
        {"the last two are never spikes", {near0, at(100, 2000, 2000), at(200, 100, 100)}, {0, 100, 200}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(eventTimes(CursorMotion::removeShake(c.events, 500)), c.kept) << c.name;
    }
    // Threshold 0 removes nothing.
    auto inputs = inputsFor(cases[1].events, {makeSlice(0, 1000)});
    EXPECT_EQ(eventTimes(CursorMotion(inputs).played()), (std::vector<double>{0, 100, 200, 300, 400}));
    inputs.cursor.removeShakeTreshold = 500;
    EXPECT_EQ(eventTimes(CursorMotion(inputs).played()), (std::vector<double>{0, 100, 300, 400}));
}

TEST(CursorMotion, PlaysTheEventsOfTheScene) {
    const std::vector<CursorEvent> events{at(100, 1, 1), at(3200, 2, 2), at(3500, 3, 3), at(9000, 4, 4)};
    // The first played event moves to the scene's start.
    const CursorMotion late(inputsFor(events, {makeSlice(3000, 4000)}));
    EXPECT_EQ(eventTimes(late.played()), (std::vector<double>{3000, 3500}));
    EXPECT_EQ(late.played()[0].x, 2);

    // With no event inside, the last one before the start stands in, with its loop-back copy.
    auto inputs = inputsFor(events, {makeSlice(5000, 6000)});
    inputs.cursor.loopPositionBeforeEndMs = 100.0;
    const CursorMotion none(inputs);
    ASSERT_EQ(none.played().size(), 2u);
    EXPECT_EQ(none.played()[0].t, 5000);
    EXPECT_EQ(none.played()[0].x, 3);
    EXPECT_EQ(none.played()[1].x, 3);
    // Before every event: the first one.
    EXPECT_EQ(CursorMotion(inputsFor(events, {makeSlice(0, 50)})).played()[0].x, 1);
    EXPECT_TRUE(CursorMotion(inputsFor({}, {makeSlice(0, 50)})).played().empty());
}

TEST(CursorMotion, LoopsBackBeforeTheEnd) {
    std::vector<CursorEvent> events;
    for (int i = 0; i <= 10; ++i) {
        events.push_back(at(i * 1000, i * 10, 0));
    }
    auto inputs = inputsFor(events, {makeSlice(0, 10000)});
    inputs.cursor.loopPositionBeforeEndMs = 1000.0;
    const CursorMotion motion(inputs);
    EXPECT_EQ(eventTimes(motion.played()), (std::vector<double>{0, 1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000,
                                                           9000, 9001}));
    EXPECT_EQ(motion.played().back().x, 0);
    // From 9001 on the cursor heads back to where it started.
    EXPECT_EQ(motion.targets(9500).values[0], 0);
}

TEST(CursorMotion, SteadiesCursorTypes) {
    const std::vector<CursorEvent> events{
        at(0, 0, 0, "mouseMoved", "arrow"),     at(100, 0, 0, "mouseMoved", "iBeam"),
        at(200, 0, 0, "mouseMoved", "iBeam"),   at(300, 0, 0, "mouseDown", "iBeam"),
        at(350, 0, 0, "mouseUp", "iBeam"),      at(700, 0, 0, "mouseMoved", "pointingHand"),
    };
    const auto types = CursorMotion::optimizeTypes(events);
    EXPECT_EQ(eventTimes(types), (std::vector<double>{100, 350, 700}));
    EXPECT_EQ(types[2].cursorId, "arrow");
    auto soon = events;
    soon.back().t = 500;  // within 250 ms of the release: nothing added
    EXPECT_EQ(eventTimes(CursorMotion::optimizeTypes(soon)), (std::vector<double>{100, 350}));

    auto inputs = inputsFor(events, {makeSlice(0, 1000)});
    const CursorMotion motion(inputs);
    for (auto [t, type] : {std::pair{50.0, "pointer"}, std::pair{100.0, "ibeamstroke"}, std::pair{699.0, "ibeamstroke"},
                           std::pair{700.0, "pointer"}}) {
        EXPECT_EQ(motion.cursorTypeAtSource(t), type) << t;
    }
    inputs.cursor.alwaysUseDefault = true;
    EXPECT_EQ(CursorMotion(inputs).cursorTypeAtSource(150), "pointer");
}

TEST(CursorMotion, TypeNames) {
    for (auto [id, name] : {std::pair{"custom-42", "custom-42"}, std::pair{"iBeam", "ibeamstroke"},
                            std::pair{"move", "move"}, std::pair{"bottomLeftResize", "resizesouthwest"},
                            std::pair{"ibeam", "ibeam"}, std::pair{"somethingElse", "pointer"},
                            std::pair{"", "pointer"}}) {
        EXPECT_EQ(CursorMotion::typeName(id), name) << id;
    }
}

TEST(CursorMotion, RotationKeysOfASingleEvent) {
    const std::vector<CursorEvent> one{at(1000, 5, 5)};
    EXPECT_EQ(CursorMotion::followKeys(one), (std::vector<Key>{{1000, 0}, {1500, 0}, {1800, 0}}));
    EXPECT_EQ(CursorMotion::tiltKeys(one, 0.5), (std::vector<Key>{{1000, 0}, {1500, 0}, {1720, 0}}));
    EXPECT_TRUE(CursorMotion::tiltKeys(one, 0).empty());
    EXPECT_TRUE(CursorMotion::followKeys({}).empty());
    EXPECT_EQ(CursorMotion::keyValue({}, 12), 0);
}

TEST(CursorMotion, TiltFollowsHorizontalSpeedWithinItsLimit) {
    auto steady = [](double unitsPerMs) {
        std::vector<CursorEvent> events;
        for (int i = 0; i <= 200; ++i) {
            events.push_back(at(i * 16, i * 16 * unitsPerMs, 300));
        }
        return CursorMotion::keyValue(CursorMotion::tiltKeys(events, 0.5), 3000);
    };
    const double degree = std::numbers::pi / 180;
    EXPECT_NEAR(steady(1), 6 * degree, 0.01 * degree);
    EXPECT_NEAR(steady(5), 20 * degree, 1e-12);
    EXPECT_NEAR(steady(-5), -20 * degree, 1e-12);
}

TEST(CursorMotion, DirectionalTurnStaysBoundedAndSlow) {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> step(-80, 80);
    std::vector<CursorEvent> events;
    double x = 500;
    double y = 500;
    for (int i = 0; i < 400; ++i) {
        x += step(random);
        y += step(random);
        events.push_back(at(i * 25.0 + (i % 3) * 7, x, y));
    }
    const auto keys = CursorMotion::followKeys(events);
    ASSERT_GE(keys.size(), 3u);
    const double limit = 3 * std::numbers::pi / 4;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        EXPECT_LE(std::abs(keys[i].r), limit + 1e-12);
        if (i > 0) {
            ASSERT_GT(keys[i].t, keys[i - 1].t);
            EXPECT_LE(std::abs(keys[i].r - keys[i - 1].r) / (keys[i].t - keys[i - 1].t),
                      0.4 * std::numbers::pi / 180 + 1e-12);
        }
    }
    EXPECT_EQ(keys.back().t, events.back().t + 800);
}

TEST(CursorMotion, RotationModeTextsChooseTheKeys) {
    std::vector<CursorEvent> events;
    for (int i = 0; i < 40; ++i) {
        events.push_back(at(i * 20.0, 100 + i * 15.0, 500 + (i % 5) * 20.0));
    }
    const auto keysFor = [&](std::string mode) {
        CursorMotion::Inputs inputs = inputsFor(events, {makeSlice(0, 1000)});
        inputs.cursor.rotationMode = std::move(mode);
        return CursorMotion(std::move(inputs)).rotationKeys();
    };
    const auto follow = CursorMotion::followKeys(events);
    const auto tilt = keysFor("velocity");
    ASSERT_NE(tilt, follow);
    // The settings write "directional"; stored projects may say "direction"; anything else tilts.
    EXPECT_EQ(keysFor("directional"), follow);
    EXPECT_EQ(keysFor("direction"), follow);
    EXPECT_EQ(keysFor("sideways"), tilt);
}

TEST(CursorMotion, ReadsRotationKeys) {
    const std::vector<Key> keys{{0, 0}, {100, 1}, {100, 5}, {200, 5}};
    for (auto [t, r] : {std::pair{50.0, 0.5}, std::pair{-10.0, 0.0}, std::pair{100.0, 1.0}, std::pair{150.0, 5.0},
                        std::pair{300.0, 5.0}}) {
        EXPECT_DOUBLE_EQ(CursorMotion::keyValue(keys, t), r) << t;
    }
}

TEST(CursorMotion, FrameTableAndLookups) {
    const std::vector<CursorEvent> events{at(0, 0, 0), at(400, 1000, 1000)};
    const CursorMotion motion(inputsFor(events, {makeSlice(0, 1000)}));
    ASSERT_EQ(motion.frames().size(), 61u);
    EXPECT_EQ(motion.frameAtPlayback(-5), motion.frames()[0]);
    EXPECT_EQ(motion.frameAtPlayback(1000), motion.frames().back());
    EXPECT_EQ(motion.frameAtPlayback(1e9), motion.frames().back());
    const CursorFrame halfway = motion.frameAtPlayback(30 * 1000.0 / 60 + 500.0 / 60);
    const CursorFrame& a = motion.frames()[30];
    const CursorFrame& b = motion.frames()[31];
    EXPECT_NEAR(halfway.hotspot.x, (a.hotspot.x + b.hotspot.x) / 2, 1e-12);
    EXPECT_NEAR(halfway.opacity, (a.opacity + b.opacity) / 2, 1e-12);
    EXPECT_EQ(CursorMotion(inputsFor(events, {makeSlice(0, 0)})).frames().size(), 1u);
}

TEST(CursorMotion, HeadsForClicksAhead) {
    const std::vector<CursorEvent> events{at(0, 100, 100), at(400, 200, 200), at(1000, 500, 500, "mouseDown"),
                                          at(1100, 500, 500, "mouseUp"), at(2000, 900, 900)};
    const CursorMotion motion(inputsFor(events, {makeSlice(0, 3000)}));
    struct Case {
        double t;
        double x;
        double scale;
        SpringConfig spring;
    };
    const SpringConfig mouse = SpringConfig::timelineDefault();
    for (const Case& c : {Case{499, 0.2, 1, mouse}, Case{500, 0.5, 0.9, mouse},
                          Case{824, 0.5, 0.9, mouse}, Case{825, 0.5, 0.9, CursorMotion::clickApproachSpring},
                          Case{1050, 0.5, 1, CursorMotion::clickApproachSpring}, Case{2100, 0.9, 1, mouse}}) {
        const auto targets = motion.targets(c.t);
        EXPECT_DOUBLE_EQ(targets.values[0], c.x) << c.t;
        EXPECT_EQ(targets.values[2], c.scale) << c.t;
        EXPECT_EQ(targets.springs[0], c.spring) << c.t;
        EXPECT_EQ(targets.values[4], 1) << c.t;
    }
    // Without a mouse spring the pointer jumps from event to event and never looks ahead.
    const CursorMotion plain(inputsFor(events, {makeSlice(0, 3000)}, std::nullopt));
    EXPECT_DOUBLE_EQ(plain.targets(500).values[0], 0.2);
    EXPECT_EQ(plain.targets(500).springs[0], SpringConfig::instant());
}

TEST(CursorMotion, DraggingShrinksAndUsesTheStiffDragSpring) {
    const SpringConfig& drag = CursorMotion::dragSpring();
    const double k = ExactSpring::settleTime({1000, 40, 1, true, 0.002}) / 40;
    EXPECT_DOUBLE_EQ(drag.stiffness, 1000 * k * k);
    EXPECT_DOUBLE_EQ(drag.damping, 40 * k);
    const CursorMotion motion(inputsFor({at(0, 0, 0), at(100, 10, 10, "mouseDragged"), at(3000, 20, 20)},
                                        {makeSlice(0, 3000)}));
    const auto targets = motion.targets(500);
    EXPECT_EQ(targets.values[2], 0.9);
    EXPECT_EQ(targets.springs[0], drag);
}

TEST(CursorMotion, FadesWhileTypingRestingOrHidden) {
    std::vector<CursorEvent> events{at(0, 0, 0), at(1000, 10, 10)};
    auto inputs = inputsFor(events, {makeSlice(0, 2000, 1, std::nullopt, std::nullopt, "a"),
                                     makeSlice(2000, 6000, 1, std::nullopt, std::nullopt, "b")});
    inputs.input.keystrokes = {{1100, true}, {1150, false}, {1200, true}, {1300, true}};
    const CursorMotion typing(inputs);
    const auto t = typing.targets(1400);
    EXPECT_EQ(t.values[4], 0);
    EXPECT_EQ(t.values[5], 10);
    EXPECT_EQ(t.springs[4], CursorMotion::typingFadeSpring);
    EXPECT_EQ(typing.targets(1250).values[4], 1);  // only two downs so far
    // A pointer event after the last key shows the cursor again.
    inputs.input.events.push_back(at(1350, 20, 20));
    EXPECT_EQ(CursorMotion(inputs).targets(1400).values[4], 1);

    // Resting: shown for hideNotMovingAfterMs after the last event, then faded with the show-and-hide spring.
    auto resting = inputsFor(events, {makeSlice(0, 6000)});
    resting.cursor.hideNotMovingAfterMs = 2000.0;
    const CursorMotion rest(resting);
    EXPECT_EQ(rest.targets(3000).values[4], 1);
    EXPECT_EQ(rest.targets(3001).values[4], 0);
    EXPECT_EQ(rest.targets(3001).springs[4], CursorMotion::showHideSpring);

    // A slice that hides the cursor fades it even while moving.
    inputs = inputsFor(events, {makeSlice(0, 500), makeSlice(500, 6000)});
    inputs.slices[0].hideCursor = true;
    EXPECT_EQ(CursorMotion(inputs).targets(100).values[4], 0);
    EXPECT_EQ(CursorMotion(inputs).targets(600).values[4], 1);
}

TEST(CursorMotion, HiddenCursorFollowsWithoutSmoothing) {
    const std::vector<CursorEvent> events{at(0, 0, 0), at(300, 1000, 500)};
    for (bool draws : {false, true}) {
        auto inputs = inputsFor(events, {makeSlice(0, 1000)});
        inputs.drawsCursor = draws;
        inputs.cursor.hide = draws;  // one or the other hides it
        const CursorMotion motion(inputs);
        for (const CursorFrame& frame : motion.frames()) {
            EXPECT_EQ(frame.opacity, 0);
            EXPECT_EQ(frame.scale, 0);
            EXPECT_EQ(frame.fadeBlur, 0);
            EXPECT_EQ(frame.motionBlur, 0);
        }
        EXPECT_EQ(motion.frameAtPlayback(500).hotspot, (Point{1, 0.5}));
    }
}

TEST(CursorMotion, FirstStepUsesTheTimelineSpring) {
    // Without a mouse spring the pointer channels jump; but between frames 1 and 2 every channel moves with
    // the timeline spring.
    const std::vector<CursorEvent> events{at(0, 0, 0), at(10, 1000, 1000)};
    auto inputs = inputsFor(events, {makeSlice(0, 1000)}, std::nullopt);
    inputs.motionBlurAmount = 0.5;
    inputs.fps = 60;
    const CursorMotion motion(inputs);
    EXPECT_EQ(motion.frames()[1].hotspot.x, 0);
    EXPECT_GT(motion.frames()[2].hotspot.x, 0);
    EXPECT_LT(motion.frames()[2].hotspot.x, 1);
    EXPECT_EQ(motion.frames()[3].hotspot.x, 1);
    EXPECT_EQ(motion.frames()[3].motionBlur, 0.5);
}

TEST(CursorMotion, ClickAtTheEdgeAndATakeShorterThanTheSpring) {
    const std::vector<CursorEvent> events{at(0, 0, 0), at(100, 500, 500), at(1000, 1000, 1000, "mouseDown"),
                                          at(1050, 1000, 1000, "mouseUp")};
    // A 300 ms scene ends while the pointer is still on its way.
    const CursorMotion shortTake(inputsFor(events, {makeSlice(0, 300)}));
    ASSERT_EQ(shortTake.frames().size(), 19u);
    const CursorFrame last = shortTake.frames().back();
    EXPECT_GT(last.hotspot.x, 0);
    EXPECT_LT(last.hotspot.x, 0.5);
    // A click on the crop's corner is reached exactly.
    const CursorMotion longer(inputsFor(events, {makeSlice(0, 3000)}));
    EXPECT_EQ(longer.frames().back().hotspot, (Point{1, 1}));
}

TEST(CursorMotion, BadInputIsSkippedOrOrdered) {
    const double nan = std::nan("");
    auto inputs = inputsFor({at(500, 300, 300), at(nan, 1, 1), at(0, 100, 100), at(200, nan, 5),
                             at(100, 200, 200, "mouseDown")},
                            {makeSlice(0, 1000)});
    inputs.input.keystrokes = {{nan, true}, {300, true}};
    const CursorMotion motion(inputs);
    EXPECT_EQ(motion.skippedEvents(), 3u);
    EXPECT_EQ(eventTimes(motion.played()), (std::vector<double>{0, 100, 500}));
    for (const CursorFrame& frame : motion.frames()) {
        EXPECT_TRUE(std::isfinite(frame.hotspot.x) && std::isfinite(frame.rotation) && std::isfinite(frame.opacity));
    }
    // A scene without events draws the hidden cursor in the middle.
    const CursorMotion empty(inputsFor({}, {makeSlice(0, 500)}));
    EXPECT_EQ(empty.frameAtPlayback(250), (CursorFrame{{0.5, 0.5}, 0, 0, 0, 0, 0}));
    EXPECT_EQ(empty.cursorTypeAtSource(100), "pointer");
    EXPECT_FALSE(empty.isShown(100));
}

}  // namespace
}  // namespace tavrin
