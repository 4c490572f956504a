#include "TavrinCore/Media/AudioTempo.h"

#include <cmath>
#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "TavrinCore/Media/MediaError.h"

extern "C" {
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

namespace tavrin {

namespace {

// The range one atempo filter takes.
constexpr double minStep = 0.5;
constexpr double maxStep = 100.0;

void check(int code, const char* what) {
    if (code < 0) {
        throw MediaError(std::string("Couldn't change the audio speed: ") + what + ": " + ffmpegErrorText(code));
    }
}

// atempo=a,atempo=b,... whose product is the tempo, each factor within the filter's range.
std::string chainFor(double tempo) {
    std::string chain;
    const auto add = [&](double factor) {
        if (!chain.empty()) {
            chain += ',';
        }
        char text[64];
        std::snprintf(text, sizeof text, "atempo=%.17g", factor);
        chain += text;
    };
    while (tempo < minStep) {
        add(minStep);
        tempo /= minStep;
    }
    while (tempo > maxStep) {
        add(maxStep);
        tempo /= maxStep;
    }
    add(tempo);
    return chain;
}

}  // namespace

AudioTempo::AudioTempo(double tempo, int sampleRate, int channelCount)
    : sampleRate_(sampleRate), channelCount_(channelCount) {
    if (!(tempo > 0) || !std::isfinite(tempo)) {
        throw MediaError("Couldn't change the audio speed: the speed is not a positive number");
    }
    graph_.reset(avfilter_graph_alloc());
    if (!graph_) {
        throw std::bad_alloc();
    }
    graph_->nb_threads = 1;
    AVChannelLayout layout{};
    av_channel_layout_default(&layout, channelCount);
    char layoutName[64] = {};
    av_channel_layout_describe(&layout, layoutName, sizeof layoutName);
    av_channel_layout_uninit(&layout);
    const std::string sourceArguments = "time_base=1/" + std::to_string(sampleRate) +
                                        ":sample_rate=" + std::to_string(sampleRate) +
                                        ":sample_fmt=flt:channel_layout=" + layoutName;
    check(avfilter_graph_create_filter(&source_, avfilter_get_by_name("abuffer"), "in", sourceArguments.c_str(),
                                       nullptr, graph_.get()),
          "source");
    check(avfilter_graph_create_filter(&sink_, avfilter_get_by_name("abuffersink"), "out", nullptr, nullptr,
                                       graph_.get()),
          "sink");
    const AVSampleFormat formats[] = {AV_SAMPLE_FMT_FLT, AV_SAMPLE_FMT_NONE};
    check(av_opt_set_int_list(sink_, "sample_fmts", formats, AV_SAMPLE_FMT_NONE, AV_OPT_SEARCH_CHILDREN), "format");
    const int rates[] = {sampleRate, -1};
    check(av_opt_set_int_list(sink_, "sample_rates", rates, -1, AV_OPT_SEARCH_CHILDREN), "rate");

    AVFilterInOut* outputs = avfilter_inout_alloc();
    AVFilterInOut* inputs = avfilter_inout_alloc();
    if (outputs == nullptr || inputs == nullptr) {
        avfilter_inout_free(&outputs);
        avfilter_inout_free(&inputs);
        throw std::bad_alloc();
    }
    outputs->name = av_strdup("in");
    outputs->filter_ctx = source_;
    inputs->name = av_strdup("out");
    inputs->filter_ctx = sink_;
    const std::string chain = chainFor(tempo);
    const int parsed = avfilter_graph_parse_ptr(graph_.get(), chain.c_str(), &inputs, &outputs, nullptr);
    avfilter_inout_free(&outputs);
    avfilter_inout_free(&inputs);
    check(parsed, "filter chain");
    check(avfilter_graph_config(graph_.get(), nullptr), "filter graph");
    in_ = ffmpeg::makeFrame();
    out_ = ffmpeg::makeFrame();
}

void AudioTempo::push(const float* samples, int frames) {
    if (finished_ || frames <= 0) {
        return;
    }
    const std::size_t bytes = static_cast<std::size_t>(frames) * channelCount_ * sizeof(float);
    if (!pool_ || frames > poolFrames_) {
        poolFrames_ = std::max(frames, 4096);
        pool_.reset(av_buffer_pool_init(static_cast<std::size_t>(poolFrames_) * channelCount_ * sizeof(float),
                                        av_buffer_alloc));
        if (!pool_) {
            throw std::bad_alloc();
        }
    }
    av_frame_unref(in_.get());
    in_->buf[0] = av_buffer_pool_get(pool_.get());
    if (in_->buf[0] == nullptr) {
        throw std::bad_alloc();
    }
    in_->format = AV_SAMPLE_FMT_FLT;
    in_->sample_rate = sampleRate_;
    av_channel_layout_default(&in_->ch_layout, channelCount_);
    in_->nb_samples = frames;
    in_->data[0] = in_->buf[0]->data;
    in_->extended_data = in_->data;
    in_->linesize[0] = static_cast<int>(bytes);
    in_->pts = pts_;
    pts_ += frames;
    std::memcpy(in_->data[0], samples, bytes);
    check(av_buffersrc_add_frame_flags(source_, in_.get(), AV_BUFFERSRC_FLAG_KEEP_REF), "input");
}

void AudioTempo::finish() {
    if (!finished_) {
        finished_ = true;
        check(av_buffersrc_add_frame_flags(source_, nullptr, 0), "end of input");
    }
}

int AudioTempo::pull(float* out, int frames) {
    int taken = 0;
    while (taken < frames) {
        if (!hasOut_) {
            av_frame_unref(out_.get());
            const int code = av_buffersink_get_frame(sink_, out_.get());
            if (code == AVERROR(EAGAIN) || code == AVERROR_EOF) {
                break;
            }
            check(code, "output");
            hasOut_ = true;
            outOffset_ = 0;
        }
        const int available = out_->nb_samples - outOffset_;
        const int count = std::min(available, frames - taken);
        std::memcpy(out + static_cast<std::ptrdiff_t>(taken) * channelCount_,
                    reinterpret_cast<const float*>(out_->data[0]) + static_cast<std::ptrdiff_t>(outOffset_) * channelCount_,
                    static_cast<std::size_t>(count) * channelCount_ * sizeof(float));
        taken += count;
        outOffset_ += count;
        if (outOffset_ >= out_->nb_samples) {
            hasOut_ = false;
        }
    }
    return taken;
}

}  // namespace tavrin
