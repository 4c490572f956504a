#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "TavrinCore/Motion/CameraTrack.h"
#include "TavrinCore/Motion/CursorTrack.h"
#include "TavrinCore/Motion/SampledTrack.h"

namespace tavrin {
namespace {

constexpr double step = CursorTrack::stepMs;
const Rect bounds(100, 200, 1000, 500);
const SpringConfig spring = SpringConfig::timelineDefault();

MouseEvent move(double ms, double x, double y, std::optional<std::string> cursorId = std::nullopt,
                std::string type = "mouseMoved") {
    return MouseEvent(std::move(type), x, y, ms, std::nullopt, std::move(cursorId));
}

ZoomRange zoomRange(std::string id, double start, double end, double level, std::string type = "auto") {
    ZoomRange zoom;
    zoom.id = std::move(id);
    zoom.sourceStartMs = start;
    zoom.sourceEndMs = end;
    zoom.zoom = level;
    zoom.type = std::move(type);
    return zoom;
}

double scaleAt(const CameraTrack& camera, double ms) { return camera.track.valueAt(ms).scale; }

TEST(SampledTrack, ReadsTheGridAndHoldsBothEnds) {
    SampledTrack<double> track{100, 10, {0, 10, 40}, [](const double& a, const double& b, double f) {
                                   return a + (b - a) * f;
                               }};
    EXPECT_EQ(track.valueAt(50), 0);
    EXPECT_EQ(track.valueAt(100), 0);
    EXPECT_EQ(track.valueAt(105), 5);
    EXPECT_EQ(track.valueAt(110), 10);
    EXPECT_EQ(track.valueAt(117.5), 32.5);
    EXPECT_EQ(track.valueAt(120), 40);
    EXPECT_EQ(track.valueAt(1e300), 40);
    EXPECT_EQ(track.valueAt(std::numeric_limits<double>::infinity()), 40);
    EXPECT_EQ(track.valueAt(std::nan("")), 0);
    EXPECT_THROW(SampledTrack<double>{}.valueAt(0), std::logic_error);
}

TEST(CursorTrack, GridCoversTheDuration) {
    for (auto [duration, count] : {std::pair{0.0, 2u}, std::pair{1000.0, 121u}, std::pair{8.3, 2u},
                                   std::pair{-50.0, 2u}, std::pair{std::nan(""), 2u}}) {
        const CursorTrack track({}, 0, bounds, duration, spring);
        EXPECT_EQ(track.raw.samples.size(), count) << duration;
        EXPECT_EQ(track.smooth.samples.size(), count) << duration;
    }
    const CursorTrack track({}, 0, bounds, 1000, spring);
    EXPECT_NEAR(120 * step, 1000, 1e-9);
}

TEST(CursorTrack, WithoutEventsRestsInTheMiddle) {
    const CursorTrack track({}, 0, bounds, 200, spring);
    for (const auto* samples : {&track.raw.samples, &track.smooth.samples}) {
        for (const CursorSample& sample : *samples) {
            EXPECT_EQ(sample, (CursorSample{{0.5, 0.5}, "arrow", false}));
        }
    }
    EXPECT_TRUE(track.clicks.empty());
    EXPECT_EQ(track.firstEventMs, 0);
}

TEST(CursorTrack, GlidesOnlyAcrossShortGaps) {
    // Moves 300 ms apart hold; moves 100 ms apart glide. Events are normalised to the bounds.
    const std::vector<MouseEvent> apart{move(1000, 100, 200), move(1300, 1100, 700)};
    const CursorTrack holding(apart, 1000, bounds, 400, spring);
    EXPECT_EQ(holding.raw.valueAt(150).position, (Point{0, 0}));
    EXPECT_EQ(holding.raw.samples[35].position, (Point{0, 0}));  // 291.7 ms
    EXPECT_EQ(holding.raw.samples[36].position, (Point{1, 1}));  // 300 ms

    const std::vector<MouseEvent> close{move(1000, 100, 200), move(1100, 1100, 700)};
    const CursorTrack gliding(close, 1000, bounds, 400, spring);
    const Point half = gliding.raw.samples[6].position;  // 50 ms
    EXPECT_NEAR(half.x, 0.5, 1e-12);
    EXPECT_NEAR(half.y, 0.5, 1e-12);
    // The smooth track trails the raw one and starts where it starts.
    EXPECT_EQ(gliding.smooth.samples.front().position, gliding.raw.samples.front().position);
    EXPECT_LT(gliding.smooth.samples[12].position.x, gliding.raw.samples[12].position.x);
}

TEST(CursorTrack, PressesCursorIdsAndClicks) {
    const std::vector<MouseEvent> events{
        move(0, 100, 200, "iBeam"),
        move(100, 600, 450, std::nullopt, "mouseDown"),
        move(200, 600, 450, std::nullopt, "mouseUp"),
        move(300, 1100, 700, "pointingHand"),
    };
    const CursorTrack track(events, 0, bounds, 400, spring);
    EXPECT_EQ(track.raw.valueAt(50).cursorId, "iBeam");
    EXPECT_FALSE(track.raw.valueAt(50).pressed);
    EXPECT_TRUE(track.raw.samples[13].pressed);   // 108 ms
    EXPECT_EQ(track.raw.samples[13].cursorId, "iBeam");  // an event without an id keeps the previous one
    EXPECT_FALSE(track.raw.samples[25].pressed);  // 208 ms
    EXPECT_EQ(track.raw.samples[36].cursorId, "pointingHand");
    ASSERT_EQ(track.clicks.size(), 1u);
    EXPECT_EQ(track.clicks[0], (CursorTrack::Click{100, {0.5, 0.5}}));

    // Copies share the text their samples view, and it outlives the original.
    std::optional<CursorTrack> original(track);
    const CursorTrack copy = *original;
    original.reset();
    EXPECT_EQ(copy.raw.samples[36].cursorId, "pointingHand");
}

TEST(CursorTrack, OrdersEventsAndSkipsOnesThatAreNotNumbers) {
    const double nan = std::nan("");
    const std::vector<MouseEvent> events{
        move(300, 1100, 700), move(nan, 500, 500), move(0, 100, 200), move(150, nan, 300),
        move(200, std::numeric_limits<double>::infinity(), 300),
    };
    const CursorTrack track(events, 0, bounds, 400, spring);
    EXPECT_EQ(track.skippedEvents, 3u);
    EXPECT_EQ(track.firstEventMs, 0);
    EXPECT_EQ(track.raw.valueAt(100).position, (Point{0, 0}));
    EXPECT_EQ(track.raw.valueAt(400).position, (Point{1, 1}));
    for (const CursorSample& sample : track.smooth.samples) {
        EXPECT_TRUE(std::isfinite(sample.position.x) && std::isfinite(sample.position.y));
    }
}

TEST(CameraTrack, WithoutZoomsStaysWide) {
    const CameraTrack camera({}, nullptr, 500, spring, false);
    for (const CameraSample& sample : camera.track.samples) {
        EXPECT_EQ(sample, CameraSample{});
    }
}

TEST(CameraTrack, ZoomsInFollowsTheCursorOutsideTheDeadZoneAndZoomsOut) {
    // The cursor sits at (0.5, 0.5), drifts a little (inside the dead zone) and then jumps to (0.9, 0.5).
    const std::vector<MouseEvent> events{move(0, 600, 450), move(600, 700, 450), move(1200, 1000, 450)};
    const CursorTrack cursor(events, 0, bounds, 4000, spring);
    const std::vector<ZoomRange> zooms{zoomRange("a", 0, 2500, 2)};
    const CameraTrack camera(zooms, &cursor, 4000, spring, false);
    const CameraSample atOne = camera.track.valueAt(1000);
    EXPECT_GT(atOne.scale, 1.5);
    EXPECT_NEAR(atOne.focus.x, 0.5, 1e-9);  // 0.6 is within 0.25 ÷ scale of the focus: no move
    EXPECT_GT(atOne.zoomed, 0.5);
    EXPECT_GT(camera.track.valueAt(2400).focus.x, 0.8);
    EXPECT_NEAR(scaleAt(camera, 4000), 1, 0.05);
    EXPECT_LT(camera.track.valueAt(4000).zoomed, 0.1);
}

TEST(CameraTrack, LevelOneDisabledAndOverlappingZooms) {
    const std::vector<ZoomRange> flat{zoomRange("a", 0, 2000, 1, "manual")};
    const CameraTrack level(flat, nullptr, 1000, spring, false);
    EXPECT_EQ(level.track.valueAt(900).zoomed, 0);

    ZoomRange off = zoomRange("off", 0, 2000, 3, "manual");
    off.isDisabled = true;
    const CameraTrack disabled(std::vector<ZoomRange>{off}, nullptr, 1000, spring, false);
    EXPECT_EQ(disabled.track.valueAt(900).scale, 1);

    // While two overlap, the one that starts first leads; at equal starts the one listed first.
    ZoomRange first = zoomRange("first", 0, 3000, 2, "manual");
    ZoomRange second = zoomRange("second", 0, 3000, 3, "manual");
    ZoomRange later = zoomRange("later", 500, 3000, 4, "manual");
    first.hasInstantAnimation = second.hasInstantAnimation = later.hasInstantAnimation = true;
    const CameraTrack overlap(std::vector<ZoomRange>{later, first, second}, nullptr, 1000, spring, false);
    EXPECT_EQ(scaleAt(overlap, 900), 2);
}

TEST(CameraTrack, StartsEarlyAndRetargetsAtTheSeamOfBackToBackZooms) {
    // The cursor rests at x 0, then moves to x 0.05: within the dead zone of a zoom of 2 (0.125).
    const std::vector<MouseEvent> events{move(0, 100, 450), move(1900, 150, 450)};
    const CursorTrack cursor(events, 0, bounds, 4000, spring);
    ZoomRange left = zoomRange("left", 1000, 2000, 2);
    ZoomRange right = zoomRange("right", 2000, 3000, 2);
    left.hasInstantAnimation = right.hasInstantAnimation = true;
    const CameraTrack camera(std::vector<ZoomRange>{right, left}, &cursor, 4000, spring, true);
    const auto& samples = camera.track.samples;
    EXPECT_EQ(samples[71].scale, 1);  // 591.7 ms
    EXPECT_EQ(samples[72].scale, 2);  // 600 ms: 400 ms early, and instant
    // Reading the cursor 400 ms ahead, the first zoom sees x 0.05 from 1500 ms on but keeps its focus.
    EXPECT_EQ(samples[191].focus.x, 0);
    // At the seam (1600 ms) the next zoom takes the cursor without a dead zone, and jumps there.
    EXPECT_NEAR(samples[192].focus.x, 0.05, 1e-12);
}

TEST(CameraTrack, ZeroLengthAndShortTakes) {
    // A zero-length zoom is never active; a take shorter than the spring's settle time ends mid-move.
    const CameraTrack zero(std::vector<ZoomRange>{zoomRange("z", 100, 100, 3, "manual")}, nullptr, 400, spring,
                           false);
    EXPECT_EQ(scaleAt(zero, 100), 1);
    const CameraTrack shortTake(std::vector<ZoomRange>{zoomRange("z", 0, 5000, 3, "manual")}, nullptr, 150,
                                spring, false);
    EXPECT_EQ(shortTake.track.samples.size(), 20u);
    EXPECT_GT(shortTake.track.samples.back().scale, 1);
    EXPECT_LT(shortTake.track.samples.back().scale, 3);
}

}  // namespace
}  // namespace tavrin
