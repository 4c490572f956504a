#include <benchmark/benchmark.h>

#include <QImage>

#include <chrono>
#include <cstring>

#include "TavrinCore/AI/Guide/GuideCapture.h"

namespace tavrin {
namespace {

// Two Retina-sized captures of a still screen, the second differing in its top row alone when asked (a clock in a
// menu bar). The stillness test runs against memcmp of the same bytes, row by row so that it reads every byte as
// the test must, timed in the same loop, so the ratio holds whatever machine runs it.
void settledAgainstMemcmp(benchmark::State& state, bool differInTopRow) {
    QImage first(2880, 1800, QImage::Format_RGBA8888_Premultiplied);
    for (int y = 0; y < first.height(); ++y) {
        auto* line = reinterpret_cast<quint32*>(first.scanLine(y));
        for (int x = 0; x < first.width(); ++x) {
            line[x] = 0xff000000U | static_cast<quint32>((x * 7 + y * 13) & 0xffffff);
        }
    }
    QImage second = first.copy();
    if (differInTopRow) {
        std::memset(second.scanLine(0), 0x40, static_cast<std::size_t>(second.bytesPerLine()));
    }
    const auto bytes = static_cast<std::size_t>(first.sizeInBytes());
    const auto rowBytes = static_cast<std::size_t>(first.bytesPerLine());
    std::chrono::duration<double> settledTime{0};
    std::chrono::duration<double> memcmpTime{0};
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        bool still = GuideCapture::settled(first, second);
        const auto middle = std::chrono::steady_clock::now();
        int differingRows = 0;
        for (int y = 0; y < first.height(); ++y) {
            differingRows += std::memcmp(first.constScanLine(y), second.constScanLine(y), rowBytes) != 0 ? 1 : 0;
        }
        const auto end = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(still);
        benchmark::DoNotOptimize(differingRows);
        settledTime += middle - start;
        memcmpTime += end - middle;
    }
    state.counters["xMemcmp"] = settledTime.count() / memcmpTime.count();
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes) * 2);
}

void BM_GuideSettledEqual(benchmark::State& state) { settledAgainstMemcmp(state, false); }
BENCHMARK(BM_GuideSettledEqual)->Unit(benchmark::kMillisecond);

void BM_GuideSettledTopRowDiffers(benchmark::State& state) { settledAgainstMemcmp(state, true); }
BENCHMARK(BM_GuideSettledTopRowDiffers)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tavrin
