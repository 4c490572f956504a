#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "Support/TemporaryDirectory.h"
#include "TavrinCore/Capture/HLSSegmentWriter.h"
#include "TavrinCore/Capture/ScreenRecorder.h"
#include "TavrinCore/Capture/ChannelVideoEncoder.h"

namespace {

using namespace tavrin;

constexpr int width = 1920;
constexpr int height = 1080;
constexpr int fps = 60;
constexpr int framesPerRun = 300;

// What a screen recording of a desktop shows: a light background with rows of small dark marks like text, and a
// 640 × 400 window with its own text moving 8 pixels right and 4 down every frame. NV12, as the capture gives it.
class DesktopFrames {
public:
    static constexpr int count = 8;

    DesktopFrames() {
        std::vector<std::uint8_t> desktop(static_cast<std::size_t>(width) * height);
        std::uint32_t seed = 12345;
        const auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
        drawText(desktop.data(), width, height, 200, 40, next);
        std::vector<std::uint8_t> window(640 * 400);
        drawText(window.data(), 640, 400, 245, 20, next);
        for (int i = 0; i < count; ++i) {
            std::vector<std::uint8_t> luma = desktop;
            const int left = 100 + 8 * i;
            const int top = 200 + 4 * i;
            for (int y = 0; y < 400; ++y) {
                std::copy_n(&window[static_cast<std::size_t>(y) * 640], 640,
                            &luma[static_cast<std::size_t>(top + y) * width + static_cast<std::size_t>(left)]);
            }
            lumas_.push_back(std::move(luma));
        }
        chroma_.assign(static_cast<std::size_t>(width) * height / 2, 128);
    }

    CaptureVideoFrame frame(int index, std::int64_t hostTimeNs) const {
        CaptureVideoFrame frame;
        frame.hostTimeNs = hostTimeNs;
        frame.width = width;
        frame.height = height;
        frame.format = CapturePixelFormat::nv12;
        frame.planes = {lumas_[static_cast<std::size_t>(index % count)].data(), chroma_.data(), nullptr};
        frame.strides = {width, width, 0};
        return frame;
    }
    AVFrame* picture(int index) {
        if (!pictures_[0]) {
            for (int i = 0; i < count; ++i) {
                ffmpeg::Frame picture = ffmpeg::makeFrame();
                picture->format = AV_PIX_FMT_NV12;
                picture->width = width;
                picture->height = height;
                av_frame_get_buffer(picture.get(), 0);
                for (int y = 0; y < height; ++y) {
                    std::copy_n(&lumas_[static_cast<std::size_t>(i)][static_cast<std::size_t>(y) * width], width,
                                picture->data[0] + static_cast<std::ptrdiff_t>(y) * picture->linesize[0]);
                }
                for (int y = 0; y < height / 2; ++y) {
                    std::fill_n(picture->data[1] + static_cast<std::ptrdiff_t>(y) * picture->linesize[1], width, 128);
                }
                pictures_[static_cast<std::size_t>(i)] = std::move(picture);
            }
        }
        return pictures_[static_cast<std::size_t>(index % count)].get();
    }

private:
    template <class Random>
    static void drawText(std::uint8_t* luma, int w, int h, std::uint8_t paper, int lineHeight, Random& next) {
        for (int y = 0; y < h; ++y) {
            std::fill_n(luma + static_cast<std::ptrdiff_t>(y) * w, w, paper);
        }
        for (int line = 8; line + 12 < h; line += lineHeight) {
            for (int x = 8; x + 6 < w; x += 7) {
                if (next() % 5 == 0) {
                    continue;
                }
                for (int y = line; y < line + 12; ++y) {
                    for (int dx = 0; dx < 6; ++dx) {
                        if (next() % 3 == 0) {
                            luma[static_cast<std::ptrdiff_t>(y) * w + x + dx] = 40;
                        }
                    }
                }
            }
        }
    }

    std::vector<std::vector<std::uint8_t>> lumas_;
    std::vector<std::uint8_t> chroma_;
    std::array<ffmpeg::Frame, count> pictures_;
};

DesktopFrames& frames() {
    static DesktopFrames shared;
    return shared;
}

double processCPUSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& time) { return static_cast<double>(time.tv_sec) + time.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void report(benchmark::State& state, double cpuSeconds) {
    const double frames = static_cast<double>(state.iterations()) * framesPerRun;
    state.counters["fps"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
    state.counters["cpu_ms_per_frame"] = cpuSeconds * 1000 / frames;
}

// 1080p60 through the display channel's writer: copy, encode, mux, segments and playlists on disk. Frames are
// given as fast as the writer takes them; CPU time is that of every thread of the process.
void BM_CaptureWriter1080p60(benchmark::State& state) {
    DesktopFrames& pictures = frames();
    const VideoSettings settings = ScreenRecorder::videoSettings(width, height, fps);
    double cpu = 0;
    for (auto _ : state) {
        tavrin::testing::TemporaryDirectory folder;
        const double cpuBefore = processCPUSeconds();
        HLSSegmentWriter writer(folder.path(), "channel-1-display-0", settings, 2);
        for (int i = 0; i < framesPerRun; ++i) {
            // Eight pictures wait in the writer's queue: a millisecond's nap costs it nothing.
            while (!writer.isReady()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            writer.append(pictures.frame(i, std::int64_t{i} * 1'000'000'000 / fps), 0);
        }
        writer.finish(60);
        cpu += processCPUSeconds() - cpuBefore;
        if (writer.counters().appended != framesPerRun) {
            state.SkipWithError("frames were dropped");
        }
    }
    report(state, cpu);
}
BENCHMARK(BM_CaptureWriter1080p60)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The reference: the same pictures through the encoder alone, on the calling thread, packets dropped.
void BM_CaptureEncoderAlone1080p60(benchmark::State& state) {
    DesktopFrames& pictures = frames();
    const VideoSettings settings = ScreenRecorder::videoSettings(width, height, fps);
    ffmpeg::Packet packet = ffmpeg::makePacket();
    double cpu = 0;
    for (auto _ : state) {
        const double cpuBefore = processCPUSeconds();
        ChannelVideoEncoder encoder(settings);
        for (int i = 0; i < framesPerRun; ++i) {
            encoder.send(*pictures.picture(i), std::int64_t{i} * 90000 / fps, i % 120 == 0);
            while (encoder.receive(packet.get())) {
                av_packet_unref(packet.get());
            }
        }
        encoder.sendEnd();
        while (encoder.receive(packet.get())) {
            av_packet_unref(packet.get());
        }
        cpu += processCPUSeconds() - cpuBefore;
    }
    report(state, cpu);
}
BENCHMARK(BM_CaptureEncoderAlone1080p60)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
