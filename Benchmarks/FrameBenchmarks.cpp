#include <benchmark/benchmark.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/opt.h>
}

#include <filesystem>
#include <map>
#include <memory>

#include "AllocationCounter.h"
#include "Support/MovieBuilder.h"
#include "Support/TemporaryDirectory.h"
#include "TavrinCore/Media/VideoTrackDecoder.h"
#include "TavrinCore/Model/FrameLayout.h"
#include "TavrinCore/Model/OutputConfig.h"
#include "TavrinCore/Render/ScreenLayer.h"

namespace {

using namespace tavrin;
namespace fs = std::filesystem;

constexpr int sourceFrames = 60;

// A 16:9 60 fps source movie of the height, written once per run.
const fs::path& sourceMovie(int height) {
    static testing::TemporaryDirectory folder;
    static std::map<int, fs::path> movies;
    auto found = movies.find(height);
    if (found == movies.end()) {
        testing::MovieSpec spec;
        spec.width = height * 16 / 9;
        spec.height = height;
        spec.frameCount = sourceFrames;
        spec.framesPerSecond = 60;
        spec.keyframeInterval = 60;
        const fs::path file = folder / ("source-" + std::to_string(height) + ".mp4");
        testing::writeMovie(file, spec);
        found = movies.emplace(height, file).first;
    }
    return found->second;
}

MediaTime frameTime(int i) { return MediaTime::seconds((i % sourceFrames + 0.5) / 60.0); }

// The reference: decoding the source and coding every frame again with libx264 at the export's "veryfast" preset.
void BM_DecodeAndTranscode(benchmark::State& state) {
    const int height = int(state.range(0));
    VideoTrackDecoder decoder(sourceMovie(height), 0);
    const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
    if (!codec) {
        state.SkipWithError("libx264 is not available");
        return;
    }
    ffmpeg::CodecContext encoder(avcodec_alloc_context3(codec));
    encoder->width = height * 16 / 9;
    encoder->height = height;
    encoder->pix_fmt = AV_PIX_FMT_YUV420P;
    encoder->time_base = {1, 60};
    encoder->framerate = {60, 1};
    av_opt_set(encoder->priv_data, "preset", "veryfast", 0);
    if (avcodec_open2(encoder.get(), codec, nullptr) < 0) {
        state.SkipWithError("libx264 did not open");
        return;
    }
    ffmpeg::Frame frame = ffmpeg::makeFrame();
    ffmpeg::Packet packet = ffmpeg::makePacket();
    std::int64_t pts = 0;
    for (auto _ : state) {
        const VideoFrame* decoded = decoder.frameAt(frameTime(int(pts)));
        av_frame_ref(frame.get(), decoded->frame);
        frame->pts = pts++;
        frame->pict_type = AV_PICTURE_TYPE_NONE;
        avcodec_send_frame(encoder.get(), frame.get());
        av_frame_unref(frame.get());
        while (avcodec_receive_packet(encoder.get(), packet.get()) == 0) {
            benchmark::DoNotOptimize(packet->size);
            av_packet_unref(packet.get());
        }
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DecodeAndTranscode)->ArgName("height")->Arg(1080)->Arg(2160)->Unit(benchmark::kMillisecond)->UseRealTime();

enum FrameKind { plainScreen, withCursor, withRipples, zoomSweep };

// One exported frame: a decoded frame uploaded, composed over a gradient background with its directional shadow
// (kept while the screen stays put), the rounded screen, and read back as NV12. Kinds: the screen alone, with
// the cursor, with the cursor and two ripples, and a frame of a zoom whose screen moves 40 pixels with a full
// 24-sub-frame motion-blur sweep (the shadow then follows it every frame). Reports frames per second and
// allocations per frame, and fails when a steady frame allocates.
void BM_ComposeExportFrame(benchmark::State& state) {
    static const auto renderer = std::make_shared<GPURenderer>(GPUContext::create());
    const int height = int(state.range(0));
    const auto kind = FrameKind(state.range(1));
    VideoTrackDecoder decoder(sourceMovie(height), 0);
    const VideoFrame* decoded = decoder.frameAt(frameTime(0));
    const VideoFrameView view = decoder.view(*decoded);

    OutputConfig output;
    output.aspectRatio = "16:9";
    const FrameLayout layout = FrameLayout::make({double(view.width), double(view.height)}, output, height);
    const Size canvas = layout.canvas;
    StylesConfig styles;
    styles.background.type = "gradient";
    styles.shadow = {0.5, 25, 45, 20, true};

    FrameCompositor compositor(renderer);
    ScreenLayer layer(renderer);
    FrameState frameState(0, {}, std::nullopt, false);
    if (kind != plainScreen) {
        CursorDraw cursor;  // no picture: the built-in arrow
        cursor.sizePoints = 24;
        cursor.cropPointSize = {double(view.width), double(view.height)};
        cursor.frame.hotspot = {0.4, 0.4};
        frameState.cursor = cursor;
    }
    if (kind == withRipples) {
        frameState.clickEffect = ClickEffect{std::string(ClickEffect::rippleType), std::nullopt};
        frameState.clicks = {{120, {0.3, 0.4}}, {380, {0.6, 0.5}}};
    }
    const auto width = std::size_t(canvas.width);
    const auto rows = std::size_t(canvas.height);
    std::vector<std::uint8_t> luma(width * rows), chroma(width * ((rows + 1) / 2));
    const NV12Target target{luma.data(), width, chroma.data(), width, YUVMatrix::bt709, false};
    const Rect canvasRect(0, 0, canvas.width, canvas.height);

    ScreenLayer::Inputs inputs;
    inputs.sourceWidth = view.width;
    inputs.baseRadius = styles.screenBorderRadius * layout.unit * FrameCompositor::radiusScale;
    inputs.canvasHeight = canvas.height;
    inputs.videoSize = {double(view.width), double(view.height)};
    inputs.crop = Rect01::full();
    inputs.layoutUnit = layout.unit;
    inputs.stageUnit = canvas.height / 1080;

    auto compose = [&](int frame) {
        const GPUImage screen = renderer->uploadVideoFrame(view);
        const GPUImage backdrop = compositor.background(styles.background, canvas, std::nullopt, std::nullopt, nullptr);
        Rect placement = layout.screen;
        Rect previous = layout.screen;
        if (kind == zoomSweep) {
            const double shift = frame % 2 == 0 ? 40 : -40;
            placement = layout.screen.offsetBy(frame % 2 == 0 ? 40 : 0, 0);
            previous = placement.offsetBy(-shift, 0);
        }
        FrameCompositor::ShadowInputs in;
        in.backdrop = backdrop;
        in.canvas = canvas;
        in.deviceRect = placement;
        in.clipRect = placement;
        in.screenRadius = inputs.baseRadius;
        in.stage = canvasRect;
        in.u = canvas.height / 1080;
        in.layoutUnit = layout.unit;
        in.restRect = layout.screen;
        in.crop = Rect01::full();
        in.cropWidth = view.width;
        in.screenContent = placement;
        in.videoSize = inputs.videoSize;
        const GPUImage shadowed = compositor.shadowedBackdrop(in, styles.shadow, frameState);
        if (frameState.cursor) {
            frameState.cursor->frame.hotspot.x = 0.4 + (frame % 8) * 0.01;
        }
        inputs.screen = screen;
        layer.begin(frameState, inputs);
        GPUImage composed;
        if (kind == zoomSweep) {
            const auto swept =
                layer.swept(previous, placement, [&](const Rect& r) { return layer.draw(r, std::nullopt, 1); });
            composed = swept ? swept->composited(shadowed) : layer.draw(placement, std::nullopt, 1, shadowed);
        } else {
            composed = layer.draw(placement, std::nullopt, 1, shadowed);
        }
        renderer->readNV12(composed, canvasRect, target);
    };
    // The first frames render and keep the background, the shadow and the shapes.
    for (int frame = 0; frame < 3; ++frame) {
        compose(frame);
    }
    std::size_t allocations = 0;
    int frame = 3;
    for (auto _ : state) {
        const std::size_t before = benchmarks::allocationCount();
        compose(frame++);
        allocations += benchmarks::allocationCount() - before;
        benchmark::DoNotOptimize(luma.data());
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["allocations"] = double(allocations) / double(std::max<benchmark::IterationCount>(1, state.iterations()));
    if (kind != zoomSweep && allocations != 0) {
        state.SkipWithError("a steady frame allocated");
    }
}
BENCHMARK(BM_ComposeExportFrame)
    ->ArgNames({"height", "kind"})
    ->ArgsProduct({{1080, 2160}, {plainScreen, withCursor, withRipples, zoomSweep}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
