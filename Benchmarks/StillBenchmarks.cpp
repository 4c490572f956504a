#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>

#include "GuiApplication.h"
#include "Support/MovieBuilder.h"
#include "Support/RecordingPackageBuilder.h"
#include "Support/TemporaryDirectory.h"
#include "TavrinCore/Media/ProjectMedia.h"
#include "TavrinCore/Model/ProjectDocument.h"
#include "TavrinCore/Session/RenderSession.h"

namespace {

using namespace tavrin;
namespace fs = std::filesystem;

constexpr int takeFrames = 300;  // 5 s at 60 fps

// A package with a 1080p60 screen recording of 5 s, a keyframe every second and clicks, made once per run, and a
// session over it.
RenderSession& session() {
    static testing::TemporaryDirectory folder;
    static std::unique_ptr<RenderSession> made = [] {
        benchmarks::ensureGuiApplication();
        testing::MovieSpec screen;
        screen.width = 1920;
        screen.height = 1080;
        screen.frameCount = takeFrames;
        screen.framesPerSecond = 60;
        screen.keyframeInterval = 60;
        const fs::path package = testing::RecordingPackageBuilder(folder / "Bench.tavrin")
                                     .screen(screen)
                                     .clicksAt({500, 1500, 3000, 4200})
                                     .build();
        auto document = std::make_shared<ProjectDocument>(ProjectDocument::open(package));
        return std::make_unique<RenderSession>(document, ProjectMedia::prepare(*document, true));
    }();
    return *made;
}

// Stills at 1080p of random source times: a seek and a decode from the keyframe before for most of them.
void BM_StillAtRandomTimes(benchmark::State& state) {
    RenderSession& stills = session();
    std::mt19937 random(7);
    std::uniform_real_distribution<double> time(0, takeFrames * 1000.0 / 60);
    stills.renderStill(0, 1080);
    for (auto _ : state) {
        benchmark::DoNotOptimize(stills.renderStill(time(random), 1080));
    }
    state.counters["stills/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_StillAtRandomTimes)->Unit(benchmark::kMillisecond)->UseRealTime();

// Stills of consecutive 60 fps frames: the decoder only moves forward.
void BM_StillOfConsecutiveFrames(benchmark::State& state) {
    RenderSession& stills = session();
    int frame = 0;
    stills.renderStill(0, 1080);
    for (auto _ : state) {
        benchmark::DoNotOptimize(stills.renderStill((frame % takeFrames) * 1000.0 / 60, 1080));
        ++frame;
    }
    state.counters["stills/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_StillOfConsecutiveFrames)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
