#include <benchmark/benchmark.h>

#include <QPainter>

#include "Support/RenderFixtures.h"
#include "TavrinCore/Model/OutputConfig.h"

namespace {

using namespace tavrin;

// Background, window shadow and screen layer composed and read back as NV12, as export does, at one output height.
// Reports frames per second; the screen moves a little every frame so nothing is cached but the background.
void BM_ComposeBackgroundShadowScreen(benchmark::State& state) {
    static const auto renderer = std::make_shared<GPURenderer>(GPUContext::create());
    FrameCompositor compositor(renderer);
    const double height = double(state.range(0));
    const bool directional = state.range(1) != 0;

    OutputConfig output;
    output.aspectRatio = "16:9";
    const FrameLayout layout = FrameLayout::make({1920, 1080}, output, height);
    StylesConfig styles;
    styles.background.type = "gradient";
    styles.shadow.isDirectional = directional;

    QImage picture(1920, 1080, QImage::Format_RGB32);
    picture.fill(QColor(30, 30, 36));
    QPainter painter(&picture);
    for (int i = 0; i < 40; ++i) {
        painter.fillRect(40 + i * 45, 80 + (i % 7) * 120, 30, 600, QColor(60 + i * 4, 120, 200 - i * 3));
    }
    painter.end();
    const GPUImage screen = renderer->upload(picture);

    const auto width = std::size_t(layout.canvas.width);
    const auto rows = std::size_t(height);
    std::vector<std::uint8_t> luma(width * rows), chroma(width * ((rows + 1) / 2));
    const NV12Target target{luma.data(), width, chroma.data(), width, YUVMatrix::bt709, false};
    const Rect canvas(0, 0, layout.canvas.width, layout.canvas.height);

    int frame = 0;
    for (auto _ : state) {
        FrameState frameState(frame * 1000.0 / 60, {}, std::nullopt, false);
        FrameLayout moving = layout;
        moving.screen = layout.screen.offsetBy((frame % 8) * 0.5, 0);
        renderer->readNV12(testing::composeSampleFrame(compositor, styles, moving, screen, frameState), canvas, target);
        benchmark::DoNotOptimize(luma.data());
        ++frame;
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["textures"] = double(renderer->context().textures().createdCount());
}
BENCHMARK(BM_ComposeBackgroundShadowScreen)
    ->ArgNames({"height", "directional"})
    ->Args({1080, 1})
    ->Args({1080, 0})
    ->Args({2160, 1})
    ->Args({2160, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
