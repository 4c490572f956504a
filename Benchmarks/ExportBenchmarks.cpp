#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

#include "TavrinCore/Export/LibavSessionFactory.h"
#include "TavrinCore/Export/VideoEncoder.h"

extern "C" {
#include <libavutil/opt.h>
}

namespace {

using namespace tavrin;

constexpr int width = 1920;
constexpr int height = 1080;
constexpr int frameCount = 600;
constexpr double fps = 30;
// Distinct pictures; the content scrolls by `scroll` rows a frame and repeats after `period` frames, seamlessly.
constexpr int period = 60;
constexpr int scroll = 6;

// A second of a screen recording: a page of text-like detail scrolling under a fixed window frame, with a
// pointer crossing it.
const std::vector<PixelBuffer>& frames() {
    static const std::vector<PixelBuffer> pictures = [] {
        // The encoders' statistics would fill the report.
        av_log_set_level(AV_LOG_ERROR);
        std::vector<PixelBuffer> out;
        const int pageRows = period * scroll;
        std::vector<std::uint8_t> page(static_cast<std::size_t>(pageRows) * width);
        std::uint32_t seed = 12345;
        for (int y = 0; y < pageRows; ++y) {
            const bool textRow = (y % 24) < 14;
            for (int x = 0; x < width; ++x) {
                seed = seed * 1664525u + 1013904223u;
                const bool glyph = textRow && x > 200 && x < 1500 && ((x / 9 + y / 24) % 11 != 0) && (seed >> 29) > 2;
                page[static_cast<std::size_t>(y) * width + x] = glyph ? 40 : 225;
            }
        }
        for (int f = 0; f < period; ++f) {
            PixelBuffer buffer = PixelBuffer::allocate(width, height);
            const NV12Target t = buffer.target();
            for (int y = 0; y < height; ++y) {
                std::uint8_t* row = t.luma + static_cast<std::size_t>(y) * t.lumaStride;
                if (y < 60) {
                    std::memset(row, 90, width);
                    continue;
                }
                const int source = (y + f * scroll) % pageRows;
                std::memcpy(row, &page[static_cast<std::size_t>(source) * width], width);
            }
            const int px = 300 + f * 20;
            const int py = 200 + f * 9;
            for (int y = py; y < py + 32; ++y) {
                std::memset(t.luma + static_cast<std::size_t>(y) * t.lumaStride + px, 16, 20);
            }
            for (int y = 0; y < height / 2; ++y) {
                std::uint8_t* row = t.chroma + static_cast<std::size_t>(y) * t.chromaStride;
                for (int x = 0; x < width / 2; ++x) {
                    row[2 * x] = y < 30 ? 140 : 128;
                    row[2 * x + 1] = y < 30 ? 110 : 128;
                }
            }
            out.push_back(std::move(buffer));
        }
        return out;
    }();
    return pictures;
}

class CountingInput : public VideoSampleInput {
public:
    bool isReadyForMoreMediaData() const override { return true; }
    bool append(const VideoSample& sample) override {
        bytes += sample.size();
        ++samples;
        return true;
    }
    std::size_t bytes = 0;
    int samples = 0;
};

void report(benchmark::State& state, int encoded, std::size_t bytes) {
    state.counters["fps"] = benchmark::Counter(static_cast<double>(encoded), benchmark::Counter::kIsRate);
    state.counters["Mbit/s"] = benchmark::Counter(static_cast<double>(bytes) * 8 / (frameCount / fps) / 1e6);
}

// 600 frames of 1080p at 30 frames per second (ten 2 s runs), social-media quality, on 1, 2, 4 and 8 lanes.
void BM_VideoEncoderLanes(benchmark::State& state) {
    const auto& pictures = frames();
    LibavSessionFactory factory({.allowVAAPI = false});
    int encoded = 0;
    std::size_t bytes = 0;
    for (auto _ : state) {
        VideoEncoder encoder(ExportCodec::h264, width, height, fps, ExportQuality::socialMedia,
                             static_cast<int>(state.range(0)), {}, CPULaneAssignment::cpuOnly, factory);
        CountingInput input;
        for (int i = 0; i < frameCount; ++i) {
            encoder.encode(pictures[static_cast<std::size_t>(i % period)], i, MediaTime::make(i * 2000, 60000), i / fps);
            encoder.drain(input);
        }
        encoder.flush();
        encoder.drain(input);
        encoded += input.samples;
        bytes = input.bytes;
    }
    report(state, encoded, bytes);
    state.counters["lanes"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_VideoEncoderLanes)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The reference: one libx264 encoder with its own (frame) threading on every core, the lanes' preset and
// quantiser, no B-frames, a key frame every 4 s, on the same frames.
void BM_SingleLibx264(benchmark::State& state) {
    const auto& pictures = frames();
    int encoded = 0;
    std::size_t bytes = 0;
    for (auto _ : state) {
        const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
        ffmpeg::CodecContext context(avcodec_alloc_context3(codec));
        context->width = width;
        context->height = height;
        context->pix_fmt = AV_PIX_FMT_NV12;
        context->time_base = {1, static_cast<int>(fps)};
        context->framerate = {static_cast<int>(fps), 1};
        context->gop_size = static_cast<int>(4 * fps);
        context->max_b_frames = 0;
        context->thread_count = 0;
        av_opt_set(context->priv_data, "preset", LibavSessionFactory::Options{}.x264Preset.c_str(), 0);
        av_opt_set(context->priv_data, "profile", "high", 0);
        av_opt_set_int(context->priv_data, "qp", ExportQualities::quantizer(ExportQuality::socialMedia), 0);
        if (avcodec_open2(context.get(), codec, nullptr) < 0) {
            state.SkipWithError("libx264 does not open");
            return;
        }
        ffmpeg::Frame frame = ffmpeg::makeFrame();
        ffmpeg::Packet packet = ffmpeg::makePacket();
        const auto receive = [&] {
            while (avcodec_receive_packet(context.get(), packet.get()) == 0) {
                bytes += static_cast<std::size_t>(packet->size);
                ++encoded;
                av_packet_unref(packet.get());
            }
        };
        bytes = 0;
        for (int i = 0; i < frameCount; ++i) {
            av_frame_ref(frame.get(), pictures[static_cast<std::size_t>(i % period)].frame());
            frame->pts = i;
            frame->pict_type = i % static_cast<int>(2 * fps) == 0 ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
            avcodec_send_frame(context.get(), frame.get());
            av_frame_unref(frame.get());
            receive();
        }
        avcodec_send_frame(context.get(), nullptr);
        receive();
    }
    report(state, encoded, bytes);
    state.counters["threads"] = static_cast<double>(std::thread::hardware_concurrency());
}
BENCHMARK(BM_SingleLibx264)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
