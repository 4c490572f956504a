#include <benchmark/benchmark.h>

#include <string>

#include "TavrinCore/Model/ProjectScene.h"

namespace tavrin {
namespace {

// A scene with many zooms, and the object it was read from: what a save writes over.
struct StoredScene {
    ProjectScene scene;
    JSONTree stored;

    explicit StoredScene(int zooms) {
        scene.type = std::string(ProjectScene::recordingType);
        scene.id = "scene";
        scene.name = "Default";
        for (int i = 0; i < zooms; ++i) {
            ZoomRange zoom;
            zoom.id = "z" + std::to_string(i);
            zoom.type = "manual";
            zoom.sourceStartMs = i * 1000.0;
            zoom.sourceEndMs = i * 1000.0 + 800;
            scene.zooms.push_back(zoom);
        }
        stored = scene.encode();
    }
};

// Saving writes every item over its stored object; the time per item should not grow with the list.
void BM_EncodeSceneOverStored(benchmark::State& state) {
    const StoredScene data(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(data.scene.encodeOver(data.stored));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_EncodeSceneOverStored)->Arg(1000)->Arg(8000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tavrin
