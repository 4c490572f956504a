#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "TavrinCore/Capture/InputLogger.h"

namespace {

using namespace tavrin;

// Events logged per run: about half an hour of fast mouse movement at 120 events a second.
constexpr int eventsPerRun = 200'000;

std::shared_ptr<X11CursorImage> arrowCursor() {
    auto cursor = std::make_shared<X11CursorImage>();
    cursor->width = 24;
    cursor->height = 24;
    cursor->hotX = 4;
    cursor->hotY = 2;
    cursor->name = "left_ptr";
    cursor->pixels.assign(24 * 24, 0xff000000);
    return cursor;
}

// One pointer move as the input monitor hands it over: mapped, timed, its cursor looked up and appended.
void BM_InputLoggerPointerMove(benchmark::State& state) {
    InputLogger logger("");
    logger.cursorChanged(arrowCursor());
    int n = 0;
    for (auto _ : state) {
        ++n;
        logger.pointerEvent({X11PointerEvent::Kind::motion, 0, n % 1920, n % 1080, (n & 64) != 0});
    }
    benchmark::DoNotOptimize(logger.snapshot().mouseMoves.size());
}
BENCHMARK(BM_InputLoggerPointerMove)->Iterations(eventsPerRun);

// One key press with a modifier held.
void BM_InputLoggerKey(benchmark::State& state) {
    InputLogger logger("");
    X11KeyEvent key{true, false, "c"};
    key.ctrl = true;
    for (auto _ : state) {
        logger.keyEvent(key);
    }
    benchmark::DoNotOptimize(logger.snapshot().keyStrokes.size());
}
BENCHMARK(BM_InputLoggerKey)->Iterations(eventsPerRun);

// The reference: copying one 1080p NV12 picture, the least a recorder does with each frame of its 16.7 ms.
void BM_Reference1080pFrameCopy(benchmark::State& state) {
    const std::size_t size = 1920 * 1080 * 3 / 2;
    std::vector<unsigned char> from(size, 0x80);
    std::vector<unsigned char> to(size);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), size);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Reference1080pFrameCopy);

}  // namespace
