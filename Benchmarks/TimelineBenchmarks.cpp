#include <benchmark/benchmark.h>

#include <vector>

#include "TavrinCore/Model/TimelineMap.h"
#include "TavrinCore/Model/TrackRanges.h"

namespace {

using namespace tavrin;

// A long edit: slices of 400 ms with 100 ms cut between them, some at other speeds and with crossfades.
std::vector<Slice> longTimeline(int count) {
    std::vector<Slice> slices;
    slices.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        Slice slice;
        slice.id = "s" + std::to_string(i);
        slice.sourceStartMs = i * 500.0;
        slice.sourceEndMs = i * 500.0 + 400;
        slice.timeScale = i % 7 == 0 ? 2 : 1;
        if (i % 5 == 0) {
            slice.crossfadeInMs = 50;
        }
        slices.push_back(std::move(slice));
    }
    return slices;
}

// Zooms of 300 ms every 500 ms, listed out of order.
std::vector<ZoomRange> longTrack(int count) {
    std::vector<ZoomRange> zooms;
    zooms.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const int at = (i * 7919) % count;
        ZoomRange zoom;
        zoom.id = "z" + std::to_string(at);
        zoom.sourceStartMs = at * 500.0;
        zoom.sourceEndMs = at * 500.0 + 300;
        zooms.push_back(std::move(zoom));
    }
    return zooms;
}

void BM_TimelineSourceTimeAtOutput(benchmark::State& state) {
    const TimelineMap map(longTimeline(static_cast<int>(state.range(0))));
    const double step = map.durationMs() / 997;
    double output = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(map.sourceTimeAtOutput(output));
        output = output + step > map.durationMs() ? 0 : output + step;
    }
}
BENCHMARK(BM_TimelineSourceTimeAtOutput)->Arg(10'000);

void BM_TimelineOutputTimeAtSource(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const TimelineMap map(longTimeline(count));
    const double step = count * 500.0 / 997;
    double source = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(map.outputTimeAtSource(source));
        source = source + step > count * 500.0 ? 0 : source + step;
    }
}
BENCHMARK(BM_TimelineOutputTimeAtSource)->Arg(10'000);

void BM_TrackFreeRangeAt(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const auto zooms = longTrack(count);
    const TrackIndex index(zooms);
    const double end = count * 500.0;
    const double step = end / 997;
    double time = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(TrackRanges::zooms.freeRangeAt(time, 3000, index, end, nullptr));
        time = time + step > end ? 0 : time + step;
    }
}
BENCHMARK(BM_TrackFreeRangeAt)->Arg(10'000);

// What one index costs, paid once per change of a track.
void BM_TrackIndexBuild(benchmark::State& state) {
    const auto zooms = longTrack(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(TrackIndex(zooms));
    }
}
BENCHMARK(BM_TrackIndexBuild)->Arg(10'000);

}  // namespace
