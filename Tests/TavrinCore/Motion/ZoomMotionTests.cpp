#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

#include "MotionTestSupport.h"
#include "Support/TimelineFixtures.h"
#include "TavrinCore/Motion/RangeIndex.h"
#include "TavrinCore/Motion/ZoomMotion.h"

namespace tavrin {
namespace {

using testing::eventTimes;

using testing::makeSlice;

const Rect stage(0, 0, 1920, 1080);

FocusEvent ev(double t, double x, double y, std::string type = "mouseMoved") { return {t, x, y, std::move(type)}; }

ZoomRange zoomRange(std::string id, double start, double end, double level, std::optional<Point> manual = {}) {
    ZoomRange zoom;
    zoom.id = std::move(id);
    zoom.sourceStartMs = start;
    zoom.sourceEndMs = end;
    zoom.zoom = level;
    zoom.type = manual ? "manual" : "auto";
    if (manual) {
        zoom.manualTargetPoint = {manual->x, manual->y};
    }
    return zoom;
}

ZoomRange loupeZoom(std::string id, double start, double end, Point point) {
    ZoomRange zoom = zoomRange(std::move(id), start, end, 2, point);
    zoom.presentation = "loupe";
    return zoom;
}

// A scene of one slice over a 1920 × 1080 recording on a 1920 × 1080 stage, without layout functions.
ZoomMotion::Inputs inputsFor(std::vector<ZoomRange> zooms, std::vector<FocusEvent> events, double durationMs) {
    ZoomMotion::Inputs inputs;
    inputs.zooms = std::move(zooms);
    inputs.events = std::move(events);
    inputs.sourceSize = {1920, 1080};
    inputs.crop01 = Rect(0, 0, 1, 1);
    inputs.videoSize = {1920, 1080};
    inputs.stage = stage;
    inputs.screenSpring = SpringConfig::timelineDefault();
    inputs.timeline = TimelineMap({makeSlice(0, durationMs)});
    return inputs;
}

Rect screenTarget(const ZoomMotion::Targets& targets) {
    return Rect(targets.values[0], targets.values[1], targets.values[2], targets.values[3]);
}

Rect backdropTarget(const ZoomMotion::Targets& targets) {
    return Rect(targets.values[4], targets.values[5], targets.values[6], targets.values[7]);
}

TEST(ZoomFocus, RemovesShakeThinsAndGroups) {
    // A lone sample 800 px from its next two goes; so does a far press with the next release.
    const std::vector<FocusEvent> events{ev(0, 0, 0),        ev(100, 800, 800), ev(200, 0, 0),
                                         ev(250, 0, 0),      ev(300, 800, 800, "mouseDown"),
                                         ev(400, 0, 5),      ev(500, 0, 0, "mouseUp"),
                                         ev(600, 0, 0),      ev(700, 5, 0)};
    EXPECT_EQ(eventTimes(ZoomFocus::removeShake(events, 500)), (std::vector<double>{0, 200, 250, 400, 600, 700}));

    const std::vector<FocusEvent> near{ev(0, 0, 0), ev(10, 9.9, 0), ev(20, 10, 0), ev(30, 11, 0, "mouseDown"),
                                       ev(40, 13, 0, "mouseUp")};
    EXPECT_EQ(eventTimes(ZoomFocus::thin(near, 10)), (std::vector<double>{0, 20, 30, 40}));
    EXPECT_TRUE(ZoomFocus::thin({}, 10).empty());

    const auto groups = ZoomFocus::groups(std::vector<FocusEvent>{ev(0, 0, 0), ev(100, 900, 500), ev(300, 1000, 0)},
                                          {960, 540});
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].finishedTimeMs, 300);
    EXPECT_EQ(groups[0].maxX, 900);
    EXPECT_FALSE(groups[1].finishedTimeMs);
    // Weights: 100 ms at (0, 0), then 200 ms (until the group closed) at (900, 500).
    EXPECT_EQ(groups[0].center(), (Point{600, 1000.0 / 3}));
    EXPECT_EQ(groups[1].center(), (Point{1000, 0}));
    FocusGroup sameTime{{ev(5, 1, 1), ev(5, 7, 9)}, 5.0, {10, 10}, 1, 1, 7, 9};
    EXPECT_EQ(sameTime.center(), (Point{7, 9}));
}

TEST(ZoomMotion, PlaysTheEventsOfTheScene) {
    // One event inside the span: it moves to the start and gains a copy 1 ms later.
    const ZoomMotion one(inputsFor({}, {ev(300, 5, 5)}, 1000));
    EXPECT_EQ(eventTimes(one.playbackEvents()), (std::vector<double>{0, 1}));
    // Only events before the span: the last one stands in.
    auto inputs = inputsFor({}, {ev(100, 1, 1), ev(200, 2, 2)}, 1000);
    inputs.timeline = TimelineMap({makeSlice(3000, 4000)});
    const ZoomMotion before(inputs);
    ASSERT_EQ(before.playbackEvents().size(), 2u);
    EXPECT_EQ(before.playbackEvents()[0], ev(3000, 2, 2));
    EXPECT_EQ(before.playbackEvents()[1].t, 3001);
}

TEST(ZoomMotion, FocusOfAutomaticZooms) {
    // Clicks closer than the group window form one group; the zoom looks at its time-weighted centre.
    const std::vector<FocusEvent> events{ev(0, 100, 100), ev(1000, 960, 540, "mouseDown"), ev(1100, 980, 540, "mouseUp"),
                                         ev(1500, 1000, 560), ev(5000, 100, 100)};
    const ZoomRange z = zoomRange("z", 1000, 2000, 2);
    const ZoomMotion motion(inputsFor({z}, events, 6000));
    const auto& groups = motion.zoomGroups().at("z");
    ASSERT_EQ(groups.size(), 1u);
    // The event at the zoom's start gains a copy 1 ms before it.
    EXPECT_EQ(eventTimes(groups[0].events), (std::vector<double>{999, 1000, 1100, 1500}));
    const auto focus = motion.point(z, 1200);
    ASSERT_TRUE(focus);
    EXPECT_NEAR(focus->x * 1920, (960 * 1 + 960 * 100 + 980 * 400 + 1000 * 100) / 601.0, 1e-9);

    // A zoom without events of its own takes a click up to 500 ms after its start, else the event in effect.
    const std::vector<FocusEvent> sparse{ev(0, 100, 100), ev(1400, 1800, 900, "mouseDown"), ev(5000, 1, 1)};
    const ZoomMotion soon(inputsFor({zoomRange("s", 1000, 1300, 2)}, sparse, 6000));
    EXPECT_EQ(soon.zoomGroups().at("s")[0].events, (std::vector<FocusEvent>{ev(1400, 1800, 900, "mouseDown")}));
    const ZoomMotion late(inputsFor({zoomRange("s", 800, 1100, 2)}, sparse, 6000));
    EXPECT_EQ(late.zoomGroups().at("s")[0].events, (std::vector<FocusEvent>{ev(0, 100, 100)}));

    // A manual zoom's point is returned as it is.
    EXPECT_EQ(motion.point(zoomRange("m", 0, 1, 2, Point{1.5, -0.25}), 0), (Point{1.5, -0.25}));
}

TEST(ZoomMotion, WithoutEventsAnAutomaticZoomCountsButDoesNotMove) {
    const ZoomMotion motion(inputsFor({zoomRange("z", 100, 900, 2)}, {}, 1000));
    EXPECT_FALSE(motion.point(motion.enabled()[0], 500));
    const auto targets = motion.targets(500);
    EXPECT_EQ(targets.values[8], 1);
    EXPECT_EQ(screenTarget(targets), stage);
    EXPECT_FALSE(motion.visibleWindow01(motion.enabled()[0]));
}

TEST(ZoomMotion, LeadsInUnlessInstant) {
    auto inputs = inputsFor({zoomRange("z", 1000, 2000, 2, Point{0.5, 0.5})}, {}, 3000);
    inputs.startAnimationEarly = true;
    const ZoomMotion early(inputs);
    EXPECT_EQ(early.leadInMs(), 350);
    EXPECT_EQ(early.targets(700).values[8], 1);
    EXPECT_EQ(early.targets(600).values[8], 0);
    inputs.zooms[0].hasInstantAnimation = true;
    EXPECT_EQ(ZoomMotion(inputs).targets(700).values[8], 0);
}

TEST(ZoomMotion, ADisabledZoomZoomsTheLayoutButDoesNotBlockTheLeadIn) {
    ZoomRange disabled = zoomRange("d", 500, 900, 3, Point{0.5, 0.5});
    disabled.isDisabled = true;
    auto inputs = inputsFor({disabled, zoomRange("z", 1000, 2000, 2, Point{0.5, 0.5})}, {}, 3000);
    inputs.startAnimationEarly = true;
    auto zoomedFlags = std::make_shared<std::vector<bool>>();
    inputs.layoutAt = [zoomedFlags](double, bool zoomed) {
        zoomedFlags->push_back(zoomed);
        return ZoomMotion::LayoutProbe{stage, stage, std::nullopt};
    };
    const ZoomMotion motion(inputs);
    zoomedFlags->clear();
    EXPECT_EQ(motion.targets(800).values[8], 1);
    EXPECT_EQ(*zoomedFlags, std::vector<bool>{true});
}

TEST(ZoomMotion, StaysOnTheLastZoomDuringAFullScreenCamera) {
    auto inputs = inputsFor({zoomRange("z", 11000, 12000, 2, Point{0.2, 0.2})}, {}, 30000);
    inputs.layoutRangeAt = [](double t) -> std::optional<ZoomMotion::LayoutRange> {
        if (10000 <= t && t < 20000) {
            return ZoomMotion::LayoutRange{"fullscreen-camera", 10000, 20000};
        }
        return std::nullopt;
    };
    const ZoomMotion motion(inputs);
    for (auto [t, zoomed] : {std::pair{15000.0, 1.0}, std::pair{18499.0, 1.0}, std::pair{18500.0, 0.0},
                             std::pair{21000.0, 0.0}}) {
        EXPECT_EQ(motion.targets(t).values[8], zoomed) << t;
    }
    inputs.zooms[0].sourceStartMs = 8000;
    inputs.zooms[0].sourceEndMs = 9000;
    EXPECT_EQ(ZoomMotion(inputs).targets(15000).values[8], 0);
}

TEST(ZoomMotion, AnchorKeepsTheFocusClearOfTheCamera) {
    struct Case {
        const char* name;
        std::optional<Rect> camera;
        Point anchor;
    };
    const Case cases[] = {
        {"no camera", std::nullopt, {960, 540}},
        {"a corner camera leaves the centre, which ties on room and is nearer", Rect(1590, 750, 270, 270), {960, 540}},
        {"a camera over the centre: the widest free strip", Rect(800, 400, 400, 300), {400, 540}},
        {"a camera covering the area", Rect(-10, -10, 2000, 1200), {960, 540}},
        {"a camera outside the area", Rect(2000, 0, 100, 100), {960, 540}},
        {"a camera touching the area's edge", Rect(1920, 0, 100, 100), {960, 540}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ZoomMotion::anchor(stage, c.camera), c.anchor) << c.name;
    }
}

TEST(ZoomMotion, PlacesTheZoomedScreenWithoutEmptyBands) {
    struct Case {
        const char* name;
        double level;
        Point focus;
        Rect screen;
    };
    const Case cases[] = {
        {"focus at the far right edge", 2, {1, 0.5}, Rect(-1920, -540, 3840, 2160)},
        {"focus in the middle", 2, {0.5, 0.5}, Rect(-960, -540, 3840, 2160)},
        {"focus beyond the top left", 3, {-0.2, -1}, Rect(0, 0, 5760, 3240)},
        {"a zoom below 1 is centred", 0.5, {0.9, 0.1}, Rect(480, 270, 960, 540)},
    };
    for (const Case& c : cases) {
        const ZoomMotion motion(inputsFor({zoomRange("z", 0, 1000, c.level, c.focus)}, {}, 1000));
        EXPECT_EQ(screenTarget(motion.targets(500)), c.screen) << c.name;
    }
}

TEST(ZoomMotion, ScalesTheBackdropAtTheFocus) {
    struct Case {
        double level;
        Point focus;
        Rect backdrop;
    };
    for (const Case& c : {Case{3, {0.5, 0.5}, Rect(-240, -135, 2400, 1350)}, Case{1, {0.5, 0.5}, stage},
                          Case{0.5, {0.1, 0.1}, stage}, Case{2, {0.25, 0.75}, Rect(-60, -102, 2160, 1215)},
                          Case{2, {1.7, -3}, Rect(-240, 0, 2160, 1215)}}) {
        const ZoomMotion motion(inputsFor({zoomRange("z", 0, 1000, c.level, c.focus)}, {}, 1000));
        EXPECT_EQ(backdropTarget(motion.targets(500)), c.backdrop) << c.level << " " << c.focus.x;
    }
    const ZoomMotion none(inputsFor({}, {}, 1000));
    EXPECT_EQ(backdropTarget(none.targets(500)), stage);
}

TEST(ZoomMotion, InstantZoomsJumpUntilJustAfterTheirEnd) {
    ZoomRange zoom = zoomRange("z", 1000, 2000, 2, Point{0.5, 0.5});
    zoom.hasInstantAnimation = true;
    const ZoomMotion motion(inputsFor({zoom}, {}, 3000));
    const SpringConfig jump = SpringConfig::timelineDefault().merging(SpringConfig::instant());
    for (auto [t, instant] : {std::pair{999.0, false}, std::pair{1000.0, true}, std::pair{2050.0, true},
                              std::pair{2051.0, false}}) {
        const auto targets = motion.targets(t);
        EXPECT_EQ(targets.blur, instant ? 0 : 1) << t;
        EXPECT_EQ(targets.springs[0], instant ? jump : SpringConfig::timelineDefault()) << t;
        EXPECT_EQ(targets.springs[4], SpringConfig::timelineDefault()) << t;
        EXPECT_EQ(targets.springs[9], (instant ? jump : SpringConfig::timelineDefault()).loupeVariant()) << t;
    }
    // The frame right after the start shows the zoom fully in.
    EXPECT_EQ(motion.frameAtPlayback(1000 + 2000.0 / 60).screen, Rect(-960, -540, 3840, 2160));
}

TEST(ZoomMotion, VisibleWindowOfAZoom) {
    const ZoomRange manual = zoomRange("m", 100, 900, 2, Point{0.5, 0.5});
    const ZoomMotion motion(inputsFor({manual}, {}, 1000));
    EXPECT_EQ(motion.visibleWindow01(manual), Rect(0.25, 0.25, 0.5, 0.5));
    EXPECT_FALSE(motion.visibleWindow01(loupeZoom("l", 100, 900, {0.5, 0.5})));
    EXPECT_FALSE(motion.visibleWindow01(zoomRange("flat", 100, 900, 0, Point{0.5, 0.5})));
}

TEST(ZoomMotion, FrameTable) {
    const ZoomMotion motion(inputsFor({zoomRange("z", 200, 700, 2, Point{0.3, 0.6})}, {}, 1000));
    ASSERT_EQ(motion.frames().size(), 61u);
    EXPECT_EQ(motion.frameAtPlayback(1000), motion.frames()[60]);
    EXPECT_EQ(motion.frameAtPlayback(5000), motion.frames()[60]);
    EXPECT_EQ(motion.frameAtPlayback(-1), motion.frames()[0]);
    const ZoomFrame& a = motion.frames()[20];
    const ZoomFrame& b = motion.frames()[21];
    const ZoomFrame mid = motion.frameAtPlayback(20.5 * 1000 / 60);
    EXPECT_NEAR(mid.screen.width(), (a.screen.width() + b.screen.width()) / 2, 1e-9);
    EXPECT_NEAR(mid.zoomed, (a.zoomed + b.zoomed) / 2, 1e-12);
    EXPECT_NEAR(mid.loupe.lightHeight, (a.loupe.lightHeight + b.loupe.lightHeight) / 2, 1e-12);
    EXPECT_EQ(ZoomMotion(inputsFor({}, {}, 0)).frames().size(), 1u);
}

TEST(ZoomMotion, FirstStepUsesTheTimelineSpringWhateverTheScreenSpring) {
    // A massless screen spring jumps, except between frames 1 and 2.
    auto inputs = inputsFor({zoomRange("z", 10, 1000, 2, Point{0.5, 0.5})}, {}, 1000);
    inputs.screenSpring = {300, 20, 0, true, 0.002};
    const ZoomMotion motion(inputs);
    EXPECT_EQ(motion.frames()[1].screen, stage);
    EXPECT_GT(motion.frames()[2].screen.width(), 1920);
    EXPECT_LT(motion.frames()[2].screen.width(), 3840);
    EXPECT_EQ(motion.frames()[3].screen.width(), 3840);
}

TEST(ZoomMotion, ATakeShorterThanTheSpringEndsMidMoveAndZeroLengthZoomsAreHarmless) {
    const ZoomMotion shortTake(inputsFor({zoomRange("z", 50, 5000, 2, Point{0.5, 0.5})}, {}, 300));
    ASSERT_EQ(shortTake.frames().size(), 19u);
    EXPECT_GT(shortTake.frames().back().screen.width(), 1920);
    EXPECT_LT(shortTake.frames().back().screen.width(), 3840);

    const std::vector<FocusEvent> events{ev(0, 10, 10), ev(500, 1000, 500, "mouseDown"), ev(520, 1000, 500, "mouseUp")};
    const ZoomMotion zero(inputsFor({zoomRange("z", 500, 500, 2)}, events, 1000));
    EXPECT_EQ(zero.targets(500).values[8], 1);
    EXPECT_EQ(zero.targets(501).values[8], 0);
    for (const ZoomFrame& frame : zero.frames()) {
        EXPECT_TRUE(std::isfinite(frame.screen.width()) && std::isfinite(frame.backdrop.minX()));
    }
}

TEST(ZoomMotion, LoupeTargetsAndTheWaitingLens) {
    ZoomRange glass = loupeZoom("a", 1000, 2000, {0.2, 0.4});
    ZoomRange plain = loupeZoom("b", 6000, 7000, {0.8, 0.6});
    plain.loupeOptions = LoupeOptions{0.2, 0.3, 0.4, false};
    auto inputs = inputsFor({glass, plain}, {}, 9000);
    inputs.crop01 = Rect(0.1, 0, 0.5, 1);
    const ZoomMotion motion(inputs);

    const auto lens = motion.loupeTarget(glass, 0);
    ASSERT_TRUE(lens);
    const double drift = std::cos(2 * std::numbers::pi * 7500 / 18000) * 0.0125;
    EXPECT_NEAR(lens->center.x, 0.1 + 0.5 * 0.2, 1e-12);
    EXPECT_NEAR(lens->center.y, 0.4 + drift, 1e-12);
    EXPECT_NEAR(lens->radius, 0.35 * 1080 / 1920, 1e-12);  // the larger cropped side is the height
    EXPECT_EQ(lens->bevelRatio, 0.2);
    EXPECT_EQ(lens->chromaticAberration, 0.5);
    EXPECT_EQ(lens->shadowAlpha, LoupeLook::shadowAlpha);
    EXPECT_EQ(lens->presence, 1);
    const auto flat = motion.loupeTarget(plain, 0);
    EXPECT_EQ(flat->bevelRatio, 0);
    EXPECT_EQ(flat->chromaticAberration, 0);

    // Between the two, the lens waits shrunk and invisible at the nearer one.
    const LoupeState after = motion.inactiveLoupe(3000);
    EXPECT_EQ(after.center, motion.loupeTarget(glass, 2000)->center);
    EXPECT_EQ(after.presence, 0);
    EXPECT_EQ(after.zoom, 1);
    EXPECT_GT(after.radius, 0);
    EXPECT_FALSE(after.isVisible());
    EXPECT_EQ(motion.inactiveLoupe(5000).center, motion.loupeTarget(plain, 6000)->center);
    EXPECT_EQ(motion.inactiveLoupe(4000).center, after.center);
    // Inside a loupe zoom the target is the lens itself, lit from outside the stage.
    const auto targets = motion.targets(1500);
    EXPECT_EQ(targets.values[9 + 7], 1);
    EXPECT_GT(targets.values[9 + 10], 0);

    // After a screen zoom the lens is simply inactive.
    const ZoomMotion screen(inputsFor({glass, zoomRange("s", 3000, 3500, 2, Point{0.5, 0.5})}, {}, 9000));
    EXPECT_EQ(screen.inactiveLoupe(4000), LoupeState::inactive);
    EXPECT_FALSE(LoupeState::inactive.isVisible());
}

TEST(ZoomMotion, BadEventsAreSkippedOrOrdered) {
    const double nan = std::nan("");
    const std::vector<FocusEvent> events{ev(600, 500, 500), ev(nan, 1, 1), ev(0, 100, 100), ev(300, nan, 5),
                                         ev(200, 120, 100, "mouseDown")};
    const ZoomMotion motion(inputsFor({zoomRange("z", 0, 1000, 2)}, events, 1000));
    EXPECT_EQ(motion.skippedEvents(), 2u);
    EXPECT_EQ(eventTimes(motion.playbackEvents()), (std::vector<double>{0, 200, 600, 601}));
    for (const ZoomFrame& frame : motion.frames()) {
        EXPECT_TRUE(std::isfinite(frame.screen.minX()) && std::isfinite(frame.loupe.center.x));
    }
}

TEST(RangeIndex, AgreesWithAScanInListOrder) {
    std::mt19937 random(11);
    std::uniform_real_distribution<double> start(0, 10000);
    std::uniform_int_distribution<int> length(-200, 1500);
    std::vector<ZoomRange> zooms;
    std::vector<RangeIndex::Range> ranges;
    for (int i = 0; i < 200; ++i) {
        const double s = std::round(start(random));
        const double e = i % 17 == 0 ? s : s + length(random);  // some of zero length, some inverted
        zooms.push_back(zoomRange(std::to_string(i), s, e, 2));
        ranges.push_back({s, e});
    }
    ranges.push_back({std::nan(""), 100});
    const RangeIndex closed(ranges, RangeIndex::Ends::closed);
    const RangeIndex halfOpen(ranges, RangeIndex::Ends::halfOpen);
    std::vector<double> probes;
    for (const auto& range : ranges) {
        probes.insert(probes.end(), {range.start, range.end, range.start + 0.5, range.end - 0.5});
    }
    for (int i = 0; i < 500; ++i) {
        probes.push_back(start(random));
    }
    for (double t : probes) {
        const ZoomRange* scanned = ZoomMotion::containing(zooms, t);
        const auto indexed = closed.firstContaining(t);
        ASSERT_EQ(indexed.has_value(), scanned != nullptr) << t;
        if (scanned != nullptr) {
            EXPECT_EQ(&zooms[*indexed], scanned) << t;
        }
        std::optional<std::size_t> open;
        for (std::size_t i = 0; i < zooms.size() && !open; ++i) {
            if (zooms[i].sourceStartMs <= t && t < zooms[i].sourceEndMs) {
                open = i;
            }
        }
        EXPECT_EQ(halfOpen.firstContaining(t), open) << t;
    }
    EXPECT_FALSE(closed.firstContaining(std::nan("")));
}

}  // namespace
}  // namespace tavrin
