#include <benchmark/benchmark.h>

#include "TavrinCore/Foundation/JSONTree.h"

namespace {

// A tree shaped like a project file: a few settings objects and scenes with long item lists.
tavrin::JSONTree projectLikeTree(int items) {
    using tavrin::JSONTree;
    JSONTree root = JSONTree::object();
    JSONTree scene = JSONTree::object();
    for (int i = 0; i < items; ++i) {
        JSONTree item = JSONTree::object();
        item["id"] = "abcdefghij";
        item["sourceStartMs"] = i * 1000.0 / 3.0;
        item["sourceEndMs"] = i * 1000.0 / 3.0 + 250.5;
        item["timeScale"] = 1.0;
        item["note"] = "a/b";
        scene["slices"].push_back(item);
    }
    root["scenes"].push_back(scene);
    root["config"]["background"]["color"] = "#4776e6";
    return root;
}

void BM_WriteProjectTree(benchmark::State& state) {
    const auto tree = projectLikeTree(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(tavrin::JSONTree::data(tree, true));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_WriteProjectTree)->Arg(100)->Arg(10000);

void BM_ParseProjectTree(benchmark::State& state) {
    const auto text = tavrin::JSONTree::data(projectLikeTree(static_cast<int>(state.range(0))), true);
    for (auto _ : state) {
        benchmark::DoNotOptimize(tavrin::JSONTree::parse(text));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ParseProjectTree)->Arg(100)->Arg(10000);

}  // namespace
