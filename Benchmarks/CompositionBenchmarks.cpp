#include <benchmark/benchmark.h>

#include <QPainter>

#include "AllocationCounter.h"
#include "GuiApplication.h"
#include "TavrinCore/Model/FrameLayout.h"
#include "TavrinCore/Model/ProjectConfig.h"
#include "TavrinCore/Render/FrameCompositor.h"

namespace {

using namespace tavrin;

QImage filled(int width, int height, QColor colour) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

CaptionFrame twoLines() {
    CaptionFrame caption;
    caption.box = Rect(460, 830, 1000, 200);
    caption.boxOpacity = 1;
    caption.words = {{" Composed", Rect(500, 850, 420, 70), 1},
                     {" frames", Rect(940, 850, 300, 70), 1},
                     {" every", Rect(560, 940, 280, 70), 1},
                     {" time", Rect(860, 940, 250, 70), 1}};
    caption.font = CaptionFont::sansSerif;
    caption.fontSize = 54;
    caption.color = "#ffffff";
    caption.backgroundColor = "#1c1c1e";
    caption.isMaterial = true;
    return caption;
}

// Full compositions read back as NV12, as export does, at one output height. Light: background, directional
// shadow and screen. Heavy: a mesh background, the directional shadow, a zoomed screen sweeping toward its place,
// the cursor, an overlay camera with its shadow, the loupe, key caps and two caption lines. The screen and the
// camera pictures stay the same; the motion repeats every eight frames.
void BM_ComposeFrame(benchmark::State& state) {
    // Key caps and captions are laid out with the application's fonts.
    benchmarks::ensureGuiApplication();
    static const auto renderer = std::make_shared<GPURenderer>(GPUContext::create());
    FrameCompositor compositor(renderer);
    const double height = double(state.range(0));
    const bool heavy = state.range(1) != 0;

    ProjectConfig config = ProjectConfig::defaults();
    config.output.aspectRatio = "16:9";
    config.styles.background.type = heavy ? "mesh" : "gradient";
    config.styles.shadow.isDirectional = true;
    const FrameLayout layout = FrameLayout::make({1920, 1080}, config.output, height);
    const double u = layout.canvas.height / 1080;

    QImage screenPicture = filled(1920, 1080, QColor(30, 30, 36));
    {
        QPainter painter(&screenPicture);
        for (int i = 0; i < 40; ++i) {
            painter.fillRect(40 + i * 45, 80 + (i % 7) * 120, 30, 600, QColor(60 + i * 4, 120, 200 - i * 3));
        }
    }
    FrameCompositor::Pictures pictures;
    pictures.screen = renderer->upload(screenPicture);
    pictures.videoSize = {1920, 1080};
    pictures.camera = renderer->upload(filled(1280, 720, QColor(180, 140, 120)));
    pictures.projectKey = "benchmark";

    CursorDraw cursor;
    cursor.art.image = QImage(32, 48, QImage::Format_ARGB32_Premultiplied);
    cursor.art.image.fill(Qt::black);
    cursor.art.pixelSize = {32, 48};
    cursor.art.visibleRect01 = Rect(0, 0, 1, 1);
    cursor.sizePoints = 24;
    cursor.cropPointSize = {1920, 1080};
    cursor.frame.hotspot = {0.4, 0.4};

    StageGeometry geometry;
    geometry.screen = layout.screen;
    geometry.camera = Rect(layout.canvas.width - 340 * u, layout.canvas.height - 340 * u, 300 * u, 300 * u);
    geometry.cameraRadius = 45 * u;

    ZoomFrame zoom;
    zoom.screen =
        Rect(layout.screen.minX() / u, layout.screen.minY() / u, layout.screen.width() / u, layout.screen.height() / u);
    zoom.backdrop = Rect(0, 0, 1920, 1080);
    zoom.loupe.center = {0.35, 0.4};
    zoom.loupe.radius = 0.1;
    zoom.loupe.zoom = 2;
    zoom.loupe.bevelRatio = 0.2;
    zoom.loupe.chromaticAberration = 0.4;
    zoom.loupe.shadowAlpha = 0.35;
    zoom.loupe.presence = 1;
    zoom.loupe.lightSource = {0.2, 0.1};
    zoom.loupe.lightHeight = 0.5;

    const auto width = std::size_t(layout.canvas.width);
    const auto rows = std::size_t(height);
    std::vector<std::uint8_t> luma(width * rows), chroma(width * ((rows + 1) / 2));
    const NV12Target target{luma.data(), width, chroma.data(), width, YUVMatrix::bt709, false};
    const Rect canvas(0, 0, layout.canvas.width, layout.canvas.height);

    std::vector<FrameState> states;
    for (int frame = 0; frame < 8; ++frame) {
        FrameState s(frame * 1000.0 / 60, {}, std::nullopt, false);
        if (heavy) {
            s.mesh = FrameState::Mesh{MeshPalette::fallback(), frame * 0.01};
            s.cursor = cursor;
            s.geometry = geometry;
            s.zoom = zoom;
            s.zoomStageWidth = 1920;
            s.previousZoom = zoom;
            s.previousZoom->screen = zoom.screen.offsetBy(-(frame + 4.0), 0);
            s.motionBlur = 0.5;
            s.keys = FrameState::Keys{{"\u2318", "Shift", "C"}, 1, 1};
            s.captions = twoLines();
            s.captionStageSize = {1920, 1080};
        }
        states.push_back(std::move(s));
    }

    std::size_t allocations = 0;
    std::size_t frame = 0;
    for (auto _ : state) {
        const FrameState& s = states[frame % states.size()];
        const std::size_t before = benchmarks::allocationCount();
        const GPUImage composed = compositor.compose(pictures, config, layout, s);
        allocations += benchmarks::allocationCount() - before;
        renderer->readNV12(composed, canvas, target);
        benchmark::DoNotOptimize(luma.data());
        ++frame;
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["allocs/frame"] = double(allocations) / double(std::max<std::int64_t>(1, state.iterations()));
}
BENCHMARK(BM_ComposeFrame)
    ->ArgNames({"height", "heavy"})
    ->Args({1080, 0})
    ->Args({1080, 1})
    ->Args({2160, 0})
    ->Args({2160, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
