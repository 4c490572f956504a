#include <benchmark/benchmark.h>

#include <thread>

#include "Support/MovieBuilder.h"
#include "Support/TemporaryDirectory.h"
#include "TavrinCore/Editor/PreviewPlayer.h"
#include "TavrinCore/Media/CompositionBuilder.h"

namespace tavrin {
namespace {

// A 1080p recording at 60 frames per second, two seconds long, played as one slice.
struct FullHDRecording {
    testing::TemporaryDirectory folder;
    ProjectMedia media;
    std::vector<Slice> slices;

    FullHDRecording() {
        testing::MovieSpec screen;
        screen.width = 1920;
        screen.height = 1080;
        screen.framesPerSecond = 60;
        screen.frameCount = 120;
        screen.keyframeInterval = 60;
        writeMovie(folder.path() / "screen.mp4", screen);
        media = ProjectMedia(folder.path() / "screen.mp4", {}, {1920, 1080});
        Slice slice;
        slice.id = "S";
        slice.sourceEndMs = 2000;
        slices = {slice};
    }
};

// The preview's work per frame at 60 frames per second: decoding ahead and turning each picture into the RGBA
// image the canvas draws. The time per item is what a frame costs; 16.7 ms less that is the headroom.
void BM_PreviewPictures1080p60(benchmark::State& state) {
    static FullHDRecording data;
    const auto built = CompositionBuilder::build(data.media, data.slices, true, false, false);
    auto clock = std::make_shared<ManualPlaybackClock>();
    std::int64_t frames = 0;
    for (auto _ : state) {
        PreviewPlayer player(clock);
        auto output = player.replaceItem(PlayerItem{built.composition, std::nullopt, std::nullopt});
        for (int n = 0; n < 120; ++n) {
            const double ms = n * 1000.0 / 60.0;
            while (!output->copyFrame(ms)) {
                std::this_thread::yield();
            }
            ++frames;
        }
    }
    state.SetItemsProcessed(frames);
}
BENCHMARK(BM_PreviewPictures1080p60)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace tavrin
