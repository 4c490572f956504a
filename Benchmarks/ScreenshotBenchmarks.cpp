#include <benchmark/benchmark.h>

#include <random>

#include "GuiApplication.h"
#include "TavrinCore/Screenshot/ShotCanvasSpace.h"
#include "TavrinCore/Screenshot/ShotDocument.h"
#include "TavrinCore/Screenshot/ShotEditing.h"

namespace {

using namespace tavrin;

// A busy annotated screenshot: every kind of object spread over a 2000 × 1200 document.
ShotDocument annotatedDocument(int count) {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> x(0, 2000);
    std::uniform_real_distribution<double> y(0, 1200);
    std::uniform_real_distribution<double> size(20, 200);
    ShotDocument document({"main.png", 0}, {}, ShotGlobals(), "png", 2);
    const ShotColor red{0.9, 0.2, 0.2, 1};
    for (int i = 0; i < count; ++i) {
        const Point a{x(random), y(random)};
        const Point b{a.x + size(random), a.y + size(random)};
        switch (i % 10) {
        case 0: document.objects.push_back(ShotObject::makeShape(ShotObjectKind::rectangle, a, b, red, 4)); break;
        case 1: document.objects.push_back(ShotObject::makeShape(ShotObjectKind::ellipse, a, b, red, 4)); break;
        case 2: document.objects.push_back(ShotObject::arrow(a, b, red, 7, ArrowStyle::standard, false)); break;
        case 3: document.objects.push_back(ShotObject::arrow(a, b, red, 7, ArrowStyle::handDrawn, false)); break;
        case 4: document.objects.push_back(ShotObject::line(a, b, red, 5, LineStyle::standard)); break;
        case 5: document.objects.push_back(ShotObject::makeText("Look here", a, red, TextStyle::box, 30, 240)); break;
        case 6: document.objects.push_back(ShotObject::counter(a, i, red, 7, CounterStyle::decimal)); break;
        case 7: {
            ShotPath path({ShotPathElement::move(a), ShotPathElement::quad({a.x + 40, b.y}, b), ShotPathElement::line({b.x + 30, a.y})});
            document.objects.push_back(ShotObject::draw(path, red, 6, i % 20 == 7));
            break;
        }
        case 8: document.objects.push_back(ShotObject::redact(a, b)); break;
        default: document.objects.push_back(ShotObject::loupe(a, 60, 2)); break;
        }
    }
    return document;
}

// One pointer query over a document of 1,000 objects at a point that no object covers, so every object is
// tested (the worst case of the editor's hover and click).
void BM_TopObjectMiss(benchmark::State& state) {
    benchmarks::ensureGuiApplication();
    const ShotDocument document = annotatedDocument(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(ShotEditing::topObject({-500, -500}, document, 6));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TopObjectMiss)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The same query through the canvas mapping at a point among the objects.
void BM_CanvasTopObjectAmongObjects(benchmark::State& state) {
    benchmarks::ensureGuiApplication();
    const ShotDocument document = annotatedDocument(static_cast<int>(state.range(0)));
    const ShotCanvasSpace space(ShotLayout({2000, 1200}, document.globals, std::nullopt), 1);
    const Point canvas = space.canvasPoint({1000, 600});
    for (auto _ : state) {
        benchmark::DoNotOptimize(space.topObject(canvas, document, 6));
    }
}
BENCHMARK(BM_CanvasTopObjectAmongObjects)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
