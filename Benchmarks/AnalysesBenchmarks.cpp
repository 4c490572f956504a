#include <benchmark/benchmark.h>

#include <filesystem>

#include "Support/MovieBuilder.h"
#include "Support/TemporaryDirectory.h"
#include "TavrinCore/Render/Analyses/FaceTrackSampler.h"
#include "TavrinCore/Render/Analyses/MeshSampler.h"
#include "TavrinCore/Render/Analyses/MovieFrames.h"

namespace tavrin {
namespace {

// Five seconds of 1080p at 30 frames per second.
struct FullHDMovie {
    static constexpr int frames = 150;
    testing::TemporaryDirectory folder;
    std::filesystem::path file = folder / "screen.mp4";

    FullHDMovie() {
        testing::MovieSpec spec;
        spec.width = 1920;
        spec.height = 1080;
        spec.frameCount = frames;
        spec.keyframeInterval = 60;
        testing::writeMovie(file, spec);
    }
};

FullHDMovie& fullHD() {
    static FullHDMovie movie;
    return movie;
}

// The reference: every frame decoded in order, nothing else.
void BM_AnalysisPlainDecode1080p(benchmark::State& state) {
    FullHDMovie& movie = fullHD();
    for (auto _ : state) {
        MovieFrames frames(movie.file);
        double ms = 0;
        while (const AVFrame* frame = frames.next(ms)) {
            benchmark::DoNotOptimize(frame);
        }
    }
    state.SetItemsProcessed(state.iterations() * FullHDMovie::frames);
}
BENCHMARK(BM_AnalysisPlainDecode1080p)->Unit(benchmark::kMillisecond)->UseRealTime();

// Items are frames read: the mesh sampler decodes every frame and draws one every 250 ms.
void BM_MeshSampling1080p(benchmark::State& state) {
    FullHDMovie& movie = fullHD();
    for (auto _ : state) {
        benchmark::DoNotOptimize(MeshSampler::sampleVideo(movie.file));
    }
    state.SetItemsProcessed(state.iterations() * FullHDMovie::frames);
}
BENCHMARK(BM_MeshSampling1080p)->Unit(benchmark::kMillisecond)->UseRealTime();

// Items are frames read: every frame decoded, faces searched on one every 200 ms.
void BM_FaceSampling1080p(benchmark::State& state) {
    FullHDMovie& movie = fullHD();
    for (auto _ : state) {
        benchmark::DoNotOptimize(FaceTrackSampler::frameSamples(movie.file));
    }
    state.SetItemsProcessed(state.iterations() * FullHDMovie::frames);
}
BENCHMARK(BM_FaceSampling1080p)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace tavrin
