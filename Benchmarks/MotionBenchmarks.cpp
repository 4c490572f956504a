#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "AllocationCounter.h"
#include "Support/ProjectPackageBuilder.h"
#include "Support/TemporaryDirectory.h"
#include "TavrinCore/Motion/CameraTrack.h"
#include "TavrinCore/Motion/CursorMotion.h"
#include "TavrinCore/Motion/CursorTrack.h"
#include "TavrinCore/Motion/KeystrokeTrack.h"
#include "TavrinCore/Motion/ZoomMotion.h"
#include "TavrinCore/Session/RenderSession.h"


namespace {

using namespace tavrin;

constexpr double hourMs = 3'600'000;
constexpr int moveCount = 100'000;
constexpr int clickCount = 1'000;

// A one-hour take: 10^5 pointer moves that dwell and dart across a 2560 × 1440 screen, 10^3 clicks (each a press
// and a release), shortcuts and typing, automatic zooms around every fourth click, and an edit of 40 slices.
struct Take {
    std::vector<MouseEvent> mouse;
    std::vector<KeyEvent> keys;
    CursorInput input;
    std::vector<FocusEvent> focus;
    std::vector<ZoomRange> zooms;
    std::vector<Slice> slices;
    Rect bounds{0, 0, 2560, 1440};

    Take() {
        std::mt19937 random(2024);
        std::uniform_real_distribution<double> unit(0, 1);
        double x = 1280;
        double y = 720;
        const std::vector<std::string> cursors{"arrow", "iBeam", "pointingHand"};
        for (int i = 0; i < moveCount; ++i) {
            const double t = i * hourMs / moveCount;
            if (unit(random) < 0.05) {  // dart somewhere else
                x = unit(random) * 2560;
                y = unit(random) * 1440;
            } else {
                x = std::clamp(x + (unit(random) - 0.5) * 40, 0.0, 2560.0);
                y = std::clamp(y + (unit(random) - 0.5) * 40, 0.0, 1440.0);
            }
            mouse.emplace_back(i % 50 == 0 ? "mouseDragged" : "mouseMoved", x, y, t, std::nullopt,
                               cursors[static_cast<std::size_t>(i / 700) % cursors.size()]);
        }
        for (int i = 0; i < clickCount; ++i) {
            const double t = (i + 0.5) * hourMs / clickCount;
            const double cx = unit(random) * 2560;
            const double cy = unit(random) * 1440;
            mouse.emplace_back("mouseDown", cx, cy, t);
            mouse.emplace_back("mouseUp", cx, cy, t + 80);
            if (i % 4 == 0) {
                ZoomRange zoom;
                zoom.id = "z" + std::to_string(i);
                zoom.type = i % 20 == 0 ? "manual" : "follow-click-groups";
                zoom.zoom = 2;
                zoom.manualTargetPoint = {0.4, 0.6};
                zoom.sourceStartMs = t - 300;
                zoom.sourceEndMs = t + 2500;
                zoom.hasInstantAnimation = i % 40 == 0;
                if (i % 12 == 0) {
                    zoom.presentation = "loupe";
                }
                zooms.push_back(std::move(zoom));
            }
        }
        std::stable_sort(mouse.begin(), mouse.end(),
                         [](const MouseEvent& a, const MouseEvent& b) { return a.processTimeMs < b.processTimeMs; });
        for (int i = 0; i < 2000; ++i) {
            KeyEvent key;
            key.type = i % 2 == 0 ? "keyDown" : "keyUp";
            key.character = std::string(1, static_cast<char>('a' + (i / 2) % 26));
            key.processTimeMs = 1000 + (i / 2) * 3500.0 + (i % 2) * 60;
            if ((i / 2) % 5 == 0) {
                key.activeModifiers = std::vector<std::string>{"command"};
            }
            keys.push_back(std::move(key));
        }

        std::vector<CursorEvent> clicks;
        std::vector<CursorEvent> moves;
        for (const MouseEvent& event : mouse) {
            CursorEvent cursor{event.processTimeMs, event.x, event.y, event.type,
                               std::string(event.cursorIdOrDefault())};
            (event.type == "mouseDown" || event.type == "mouseUp" ? clicks : moves).push_back(cursor);
            focus.push_back({event.processTimeMs, event.x, event.y, event.type});
        }
        std::vector<CursorInput::Keystroke> strokes;
        for (const KeyEvent& key : keys) {
            strokes.push_back({key.processTimeMs, key.isPress()});
        }
        input = CursorInput(CursorInput::merge(clicks, std::move(moves)), clicks, std::move(strokes));

        for (int i = 0; i < 40; ++i) {
            Slice slice;
            slice.id = "s" + std::to_string(i);
            slice.sourceStartMs = i * 90'000.0;
            slice.sourceEndMs = (i + 1) * 90'000.0 - (i % 3 == 0 ? 5'000 : 0);
            slice.timeScale = i % 7 == 0 ? 0.5 : 1;
            slice.disableSmoothMouseMovement = i == 13;
            slices.push_back(std::move(slice));
        }
    }

    CursorMotion::Inputs cursorInputs() const {
        CursorMotion::Inputs inputs;
        inputs.input = input;
        inputs.cropSize = {bounds.width(), bounds.height()};
        inputs.mouseSpring = SpringConfig{340, 60, 3, true, 0.002};
        inputs.motionBlurAmount = 1;
        inputs.slices = slices;
        inputs.timeline = TimelineMap(slices);
        inputs.cursor.hideNotMovingAfterMs = 3000.0;
        return inputs;
    }

    ZoomMotion::Inputs zoomInputs() const {
        ZoomMotion::Inputs inputs;
        inputs.zooms = zooms;
        inputs.events = focus;
        inputs.sourceSize = {bounds.width(), bounds.height()};
        inputs.crop01 = Rect(0, 0, 1, 1);
        inputs.videoSize = {2560, 1440};
        inputs.stage = Rect(0, 0, 1920, 1080);
        inputs.screenSpring = SpringConfig::timelineDefault();
        inputs.startAnimationEarly = true;
        inputs.removeShakeThreshold = 500;
        inputs.shadowAngleDeg = 45;
        inputs.timeline = TimelineMap(slices);
        const Rect stage = inputs.stage;
        inputs.layoutAt = [stage](double, bool zoomed) {
            return ZoomMotion::LayoutProbe{Rect(160, 90, 1600, 900), stage,
                                           zoomed ? std::optional<Rect>(Rect(1590, 750, 270, 270)) : std::nullopt};
        };
        return inputs;
    }
};

const Take& take() {
    static const Take instance;
    return instance;
}

void BM_MotionRebuildAllTracksOfAnHour(benchmark::State& state) {
    const Take& t = take();
    const auto cursorInputs = t.cursorInputs();
    const auto zoomInputs = t.zoomInputs();
    for (auto _ : state) {
        const CursorTrack cursor(t.mouse, 0, t.bounds, hourMs, SpringConfig::timelineDefault());
        const CameraTrack camera(t.zooms, &cursor, hourMs, SpringConfig::timelineDefault(), true);
        const KeystrokeTrack keystrokes(t.keys, 0, false);
        const CursorMotion motion(cursorInputs);
        const ZoomMotion zoom(zoomInputs);
        benchmark::DoNotOptimize(camera.track.samples.data());
        benchmark::DoNotOptimize(keystrokes.presses.data());
        benchmark::DoNotOptimize(motion.frames().data());
        benchmark::DoNotOptimize(zoom.frames().data());
    }
}
BENCHMARK(BM_MotionRebuildAllTracksOfAnHour)->Unit(benchmark::kMillisecond)->MinTime(2);

// The same hour as a package on disk, rebuilt the way the editor rebuilds: after a scene edit (argument 0) every
// motion track, after a change of the mouse spring (argument 1) the mouse logs read again first; then the key caps.
void BM_SessionRebuildMotionOfAnHour(benchmark::State& state) {
    const Take& t = take();
    const tavrin::testing::TemporaryDirectory folder;
    std::vector<MouseEvent> moves;
    std::vector<MouseEvent> clicks;
    for (const MouseEvent& event : t.mouse) {
        (event.type == "mouseDown" || event.type == "mouseUp" ? clicks : moves).push_back(event);
    }
    JSONTree payload = tavrin::testing::ProjectPackageBuilder::ownPayload(hourMs);
    payload["config"]["captions"]["enableShortcuts"] = true;
    const auto package = tavrin::testing::ProjectPackageBuilder(folder / "Hour.tavrin")
                             .screen(hourMs)
                             .bounds({0, 0, 2560, 1440})
                             .moves(std::move(moves))
                             .clicks(std::move(clicks))
                             .keys(t.keys)
                             .payload(payload)
                             .build();
    auto doc = std::make_shared<ProjectDocument>(ProjectDocument::open(package));
    doc->scenes[0].slices = t.slices;
    doc->scenes[0].zooms = t.zooms;
    RenderSession session(doc, ProjectMedia(package / "recording" / "screen.mp4", {}, Size{2560, 1440}));
    for (auto _ : state) {
        session.rebuildMotion(state.range(0) != 0);
        session.reloadKeystrokes();
        benchmark::DoNotOptimize(session.tracks().get());
    }
}
BENCHMARK(BM_SessionRebuildMotionOfAnHour)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_MotionBuildCursorTrack(benchmark::State& state) {
    const Take& t = take();
    for (auto _ : state) {
        const CursorTrack cursor(t.mouse, 0, t.bounds, hourMs, SpringConfig::timelineDefault());
        benchmark::DoNotOptimize(cursor.smooth.samples.data());
    }
}
BENCHMARK(BM_MotionBuildCursorTrack)->Unit(benchmark::kMillisecond);

void BM_MotionBuildCameraTrack(benchmark::State& state) {
    const Take& t = take();
    const CursorTrack cursor(t.mouse, 0, t.bounds, hourMs, SpringConfig::timelineDefault());
    for (auto _ : state) {
        const CameraTrack camera(t.zooms, &cursor, hourMs, SpringConfig::timelineDefault(), true);
        benchmark::DoNotOptimize(camera.track.samples.data());
    }
}
BENCHMARK(BM_MotionBuildCameraTrack)->Unit(benchmark::kMillisecond);

void BM_MotionBuildCursorMotion(benchmark::State& state) {
    const auto inputs = take().cursorInputs();
    for (auto _ : state) {
        const CursorMotion motion(inputs);
        benchmark::DoNotOptimize(motion.frames().data());
    }
}
BENCHMARK(BM_MotionBuildCursorMotion)->Unit(benchmark::kMillisecond);

void BM_MotionBuildZoomMotion(benchmark::State& state) {
    const auto inputs = take().zoomInputs();
    for (auto _ : state) {
        const ZoomMotion zoom(inputs);
        benchmark::DoNotOptimize(zoom.frames().data());
    }
}
BENCHMARK(BM_MotionBuildZoomMotion)->Unit(benchmark::kMillisecond);

// Everything one drawn frame reads of the motion: one lookup per track. Reports the allocations per frame,
// and fails when there are any.
void BM_MotionSampleAtFrameTime(benchmark::State& state) {
    const Take& t = take();
    const CursorTrack cursor(t.mouse, 0, t.bounds, hourMs, SpringConfig::timelineDefault());
    const CameraTrack camera(t.zooms, &cursor, hourMs, SpringConfig::timelineDefault(), true);
    const KeystrokeTrack keystrokes(t.keys, 0, false);
    const CursorMotion motion(t.cursorInputs());
    const ZoomMotion zoom(t.zoomInputs());
    const double outputMs = motion.inputs().timeline.durationMs();
    // The cursor-name tables are built on first use; the steady state is what is measured.
    benchmark::DoNotOptimize(motion.cursorTypeAtSource(0));
    double time = 0;
    std::size_t allocations = 0;
    for (auto _ : state) {
        const std::size_t before = tavrin::benchmarks::allocationCount();
        benchmark::DoNotOptimize(cursor.smooth.valueAt(time));
        benchmark::DoNotOptimize(camera.track.valueAt(time));
        benchmark::DoNotOptimize(keystrokes.visibleAt(time));
        benchmark::DoNotOptimize(motion.frameAtPlayback(time));
        benchmark::DoNotOptimize(motion.cursorTypeAtSource(time));
        benchmark::DoNotOptimize(zoom.frameAtPlayback(time));
        allocations += tavrin::benchmarks::allocationCount() - before;
        time += 1000.0 / 60;
        if (time > outputMs) {
            time = 0;
        }
    }
    state.counters["allocations"] = static_cast<double>(allocations);
    if (allocations != 0) {
        state.SkipWithError("sampling the motion tracks allocated");
    }
}
BENCHMARK(BM_MotionSampleAtFrameTime);

}  // namespace
