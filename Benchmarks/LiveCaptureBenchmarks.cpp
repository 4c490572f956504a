#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "Support/X11Desktop.h"
#include "TavrinCore/Capture/X11ScreenSource.h"

namespace {

using namespace tavrin;

constexpr int width = 1920;
constexpr int height = 1080;
constexpr int fps = 60;
constexpr auto runLength = std::chrono::seconds(3);

double processCPUSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& time) { return static_cast<double>(time.tv_sec) + time.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// A 1280 × 720 window of the test desktop whose index changes every 10 ms, so that every tick of a 60 fps
// capture finds the screen changed.
class ChangingScreen {
public:
    explicit ChangingScreen(testing::X11Desktop& desktop)
        : window_(desktop, 300, 200, 1280, 720, "Changing", desktop.windowManagerPID()), thread_([this] {
              int index = 0;
              while (!stopping_.load()) {
                  window_.show(++index % 4096);
                  std::this_thread::sleep_for(std::chrono::milliseconds(10));
              }
          }) {
        window_.waitPlaced();
    }
    ~ChangingScreen() {
        stopping_ = true;
        thread_.join();
    }

private:
    testing::IndexWindow window_;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

struct NullOutput final : CaptureOutput {
    void captureDidOutputVideo(const CaptureVideoFrame& frame) override { benchmark::DoNotOptimize(frame.planes[0]); }
    void captureDidOutputAudio(CaptureOutputType, const CaptureAudioBuffer&) override {}
    void captureDidStop(const std::string&) override {}
};

// The live X11 screen source at 1080p60 over a changing screen for 3 s: frames delivered, ticks dropped for
// lateness, and this process's CPU time per delivered frame (the X server's own work is not counted).
void BM_LiveScreenSource1080p60(benchmark::State& state) {
    testing::X11Desktop* desktop = testing::X11Desktop::shared();
    if (desktop == nullptr) {
        state.SkipWithError("no test desktop");
        return;
    }
    ChangingScreen screen(*desktop);
    X11CapturePlan plan;
    plan.width = width;
    plan.height = height;
    plan.framesPerSecond = fps;
    double cpu = 0;
    X11ScreenSource::Statistics total;
    for (auto _ : state) {
        X11ScreenSource source(plan);
        NullOutput output;
        const double before = processCPUSeconds();
        source.start(output);
        std::this_thread::sleep_for(runLength);
        source.stop();
        cpu += processCPUSeconds() - before;
        const auto statistics = source.statistics();
        total.frames += statistics.frames;
        total.late += statistics.late;
        total.unchanged += statistics.unchanged;
    }
    state.counters["frames"] = static_cast<double>(total.frames);
    state.counters["dropped"] = static_cast<double>(total.late);
    state.counters["unchanged"] = static_cast<double>(total.unchanged);
    state.counters["cpu_ms_per_frame"] = total.frames > 0 ? cpu * 1000 / static_cast<double>(total.frames) : 0;
}
BENCHMARK(BM_LiveScreenSource1080p60)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// The reference: a plain GetImage of the same 1080p rectangle through the X protocol socket, as fast as it goes.
void BM_PlainGetImage1080p(benchmark::State& state) {
    testing::X11Desktop* desktop = testing::X11Desktop::shared();
    if (desktop == nullptr) {
        state.SkipWithError("no test desktop");
        return;
    }
    const auto connection = X11Connection::open(desktop->display().c_str());
    xcb_connection_t* c = connection->get();
    const double before = processCPUSeconds();
    for (auto _ : state) {
        auto reply = x11Reply(xcb_get_image_reply(
            c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, connection->root(), 0, 0, width, height, ~0u), nullptr));
        benchmark::DoNotOptimize(reply.get());
    }
    state.counters["cpu_ms_per_frame"] =
        (processCPUSeconds() - before) * 1000 / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PlainGetImage1080p)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(60);

}  // namespace
