#include "TavrinCore/Export/LibavSessionFactory.h"

#include <unistd.h>

#include <cmath>
#include <deque>
#include <string>
#include <thread>

#include "TavrinCore/Export/ExportLog.h"
#include "TavrinCore/Export/H264AnnexB.h"
#include "TavrinCore/Export/H264ParameterSets.h"
#include "TavrinCore/Export/HEVCParameterSets.h"
#include "TavrinCore/Export/H264StreamError.h"

extern "C" {
#include <libavutil/hwcontext.h>
#include <libavutil/opt.h>
}

namespace tavrin {

namespace {

struct BufferRefDeleter {
    void operator()(AVBufferRef* ref) const { av_buffer_unref(&ref); }
};
using BufferRef = std::unique_ptr<AVBufferRef, BufferRefDeleter>;

// The first VA-API render node that opens, kept for the life of the process.
AVBufferRef* vaapiDevice() {
    static AVBufferRef* const device = [] {
        for (int node = 128; node < 136; ++node) {
            const std::string path = "/dev/dri/renderD" + std::to_string(node);
            if (access(path.c_str(), R_OK | W_OK) != 0) {
                continue;
            }
            AVBufferRef* ref = nullptr;
            if (av_hwdevice_ctx_create(&ref, AV_HWDEVICE_TYPE_VAAPI, path.c_str(), nullptr, 0) >= 0) {
                qCInfo(exportLog) << "VA-API device" << path.c_str();
                return ref;
            }
        }
        return static_cast<AVBufferRef*>(nullptr);
    }();
    return device;
}

enum class Backend { vaapi, software };

struct Configuration {
    Backend backend = Backend::software;
    ExportCodec codec = ExportCodec::h264;
    int width = 0;
    int height = 0;
    std::string preset;
};

int roundedRate(double fps) { return std::max(1, static_cast<int>(std::lround(fps))); }

int threadShare(int sessions) {
    const int cores = std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
    return std::max(1, cores / std::max(1, sessions));
}

// A context set up for the configuration and properties, not yet opened; threads 0 keeps the encoder's own count.
ffmpeg::CodecContext makeContext(const AVCodec* codec, const Configuration& configuration,
                                 const CompressionSession::Properties& properties, int threads,
                                 AVBufferRef* framesContext) {
    ffmpeg::CodecContext context(avcodec_alloc_context3(codec));
    if (!context) {
        throw std::bad_alloc();
    }
    AVCodecContext* c = context.get();
    const int rate = roundedRate(properties.expectedFrameRate);
    c->width = configuration.width;
    c->height = configuration.height;
    c->time_base = {1, rate};
    c->framerate = {rate, 1};
    c->gop_size = std::max(1, static_cast<int>(std::lround(properties.maxKeyFrameIntervalSeconds *
                                                           properties.expectedFrameRate)));
    c->max_b_frames = 0;
    c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    c->color_primaries = AVCOL_PRI_BT709;
    c->color_trc = AVCOL_TRC_IEC61966_2_1;
    c->colorspace = AVCOL_SPC_BT709;
    c->color_range = AVCOL_RANGE_MPEG;
    const bool h264 = configuration.codec != ExportCodec::h265;
    if (properties.averageBitRate) {
        c->bit_rate = static_cast<std::int64_t>(*properties.averageBitRate);
    }
    if (configuration.backend == Backend::vaapi) {
        c->pix_fmt = AV_PIX_FMT_VAAPI;
        c->hw_frames_ctx = av_buffer_ref(framesContext);
        c->profile = h264 ? FF_PROFILE_H264_HIGH : FF_PROFILE_HEVC_MAIN;
        if (properties.quantizer) {
            av_opt_set(c->priv_data, "rc_mode", "CQP", 0);
            av_opt_set_int(c->priv_data, "qp", *properties.quantizer, 0);
            c->i_quant_factor = 1;
            c->i_quant_offset = 0;
        } else {
            av_opt_set(c->priv_data, "rc_mode", "VBR", 0);
        }
        return context;
    }
    c->thread_count = threads;
    av_opt_set(c->priv_data, "preset", configuration.preset.c_str(), 0);
    av_opt_set_int(c->priv_data, "forced-idr", 1, 0);
    if (h264) {
        c->pix_fmt = AV_PIX_FMT_NV12;
        av_opt_set(c->priv_data, "profile", "high", 0);
        // Frame threads without lookahead: a frame's answer lags by the thread count, never more.
        av_opt_set(c->priv_data, "x264-params", "rc-lookahead=0:sync-lookahead=0", 0);
        if (properties.quantizer) {
            av_opt_set_int(c->priv_data, "qp", *properties.quantizer, 0);
        }
    } else {
        c->pix_fmt = AV_PIX_FMT_YUV420P;
        av_opt_set(c->priv_data, "tune", "zerolatency", 0);
        av_opt_set(c->priv_data, "profile", "main", 0);
        // Closed GOPs: a forced key frame is an IDR picture that restarts the picture order count, as a run that
        // follows another lane's pictures needs; an open GOP would make it a CRA picture that counts on.
        std::string params = "log-level=error:bframes=0:open-gop=0:pools=" + std::to_string(std::max(1, threads));
        if (properties.quantizer) {
            params += ":qp=" + std::to_string(*properties.quantizer);
        }
        av_opt_set(c->priv_data, "x265-params", params.c_str(), 0);
    }
    return context;
}

class LibavSession : public CompressionSession {
public:
    LibavSession(const AVCodec* codec, Configuration configuration, bool supportsQP)
        : codec_(codec), configuration_(std::move(configuration)), supportsQP_(supportsQP) {}

    ~LibavSession() override { close(); }

    bool supportsBaseFrameQP() const override { return supportsQP_; }

    int prepare(const Properties& properties) override {
        properties_ = properties;
        prepared_ = true;
        return open();
    }

    int encode(const PixelBuffer& buffer, MediaTime pts, MediaTime duration, bool forceKeyFrame,
               OutputHandler handler) override {
        if (!prepared_ || !buffer) {
            return AVERROR(EINVAL);
        }
        if (!context_) {
            if (const int status = open(); status < 0) {
                return status;
            }
        }
        ffmpeg::Frame input = ffmpeg::makeFrame();
        if (const int status = fill(input.get(), buffer); status < 0) {
            return status;
        }
        input->pts = nextToken_++;
        input->pict_type = forceKeyFrame ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
        pending_.push_back({input->pts, pts, duration, std::move(handler)});
        if (const int status = avcodec_send_frame(context_.get(), input.get()); status < 0) {
            pending_.pop_back();
            return status;
        }
        receive();
        return 0;
    }

    void completeFrames() override {
        if (!context_ || pending_.empty()) {
            return;
        }
        if (const int status = avcodec_send_frame(context_.get(), nullptr); status < 0) {
            failAll(status);
            return;
        }
        receive();
        // Whatever the drained encoder did not answer was dropped; it takes no more frames and opens anew.
        while (!pending_.empty()) {
            answer(0, std::nullopt);
        }
        close();
    }

private:
    struct Pending {
        std::int64_t token;
        MediaTime pts;
        MediaTime duration;
        OutputHandler handler;
    };

    int open() {
        close();
        const int sessions = properties_.sessionCount;
        try {
            if (configuration_.backend == Backend::vaapi) {
                BufferRef frames(av_hwframe_ctx_alloc(vaapiDevice()));
                if (!frames) {
                    return AVERROR(ENOMEM);
                }
                auto* framesContext = reinterpret_cast<AVHWFramesContext*>(frames->data);
                framesContext->format = AV_PIX_FMT_VAAPI;
                framesContext->sw_format = AV_PIX_FMT_NV12;
                framesContext->width = configuration_.width;
                framesContext->height = configuration_.height;
                framesContext->initial_pool_size = 20;
                if (const int status = av_hwframe_ctx_init(frames.get()); status < 0) {
                    return status;
                }
                frames_ = std::move(frames);
            }
            context_ = makeContext(codec_, configuration_, properties_, threadShare(sessions), frames_.get());
        } catch (const std::bad_alloc&) {
            return AVERROR(ENOMEM);
        }
        if (const int status = avcodec_open2(context_.get(), codec_, nullptr); status < 0) {
            close();
            return status;
        }
        try {
            updateFormat();
        } catch (const H264StreamError& error) {
            qCWarning(exportLog) << "unusable encoder parameter sets:" << error.what();
            close();
            return AVERROR_INVALIDDATA;
        }
        return 0;
    }

    void close() {
        context_.reset();
        frames_.reset();
        scale_.reset();
        converted_.reset();
    }

    void updateFormat() {
        VideoFormat like;
        like.extensions.colorPrimaries = AVCOL_PRI_BT709;
        like.extensions.transferFunction = AVCOL_TRC_IEC61966_2_1;
        like.extensions.matrix = AVCOL_SPC_BT709;
        const std::span<const std::uint8_t> extradata(context_->extradata,
                                                      static_cast<std::size_t>(std::max(0, context_->extradata_size)));
        std::shared_ptr<const VideoFormat> format =
            configuration_.codec == ExportCodec::h265
                ? HEVCParameterSets::format(HEVCParameterSets::fromExtradata(extradata), &like, configuration_.width,
                                            configuration_.height)
                : H264ParameterSets::format(H264ParameterSets::fromExtradata(extradata), &like, configuration_.width,
                                            configuration_.height);
        if (!format_ || *format_ != *format) {
            format_ = std::move(format);
        }
    }

    int fill(AVFrame* input, const PixelBuffer& buffer) {
        if (configuration_.backend == Backend::vaapi) {
            if (const int status = av_hwframe_get_buffer(frames_.get(), input, 0); status < 0) {
                return status;
            }
            return av_hwframe_transfer_data(input, buffer.frame(), 0);
        }
        if (configuration_.codec != ExportCodec::h265) {
            return av_frame_ref(input, buffer.frame());
        }
        // libx265 takes planar chroma.
        if (!converted_) {
            converted_ = ffmpeg::makeFrame();
            converted_->format = AV_PIX_FMT_YUV420P;
            converted_->width = buffer.width();
            converted_->height = buffer.height();
            if (const int status = av_frame_get_buffer(converted_.get(), 0); status < 0) {
                converted_.reset();
                return status;
            }
            scale_.reset(sws_getContext(buffer.width(), buffer.height(), AV_PIX_FMT_NV12, buffer.width(),
                                        buffer.height(), AV_PIX_FMT_YUV420P, SWS_POINT, nullptr, nullptr, nullptr));
            if (!scale_) {
                converted_.reset();
                return AVERROR(ENOMEM);
            }
        }
        if (const int status = av_frame_make_writable(converted_.get()); status < 0) {
            return status;
        }
        sws_scale(scale_.get(), buffer.frame()->data, buffer.frame()->linesize, 0, buffer.height(),
                  converted_->data, converted_->linesize);
        if (const int status = av_frame_ref(input, converted_.get()); status < 0) {
            return status;
        }
        PixelBuffer::tag(input);
        return 0;
    }

    void receive() {
        ffmpeg::Packet packet = ffmpeg::makePacket();
        for (;;) {
            const int status = avcodec_receive_packet(context_.get(), packet.get());
            if (status == AVERROR(EAGAIN) || status == AVERROR_EOF) {
                return;
            }
            if (status < 0) {
                failAll(status);
                return;
            }
            deliver(packet.get());
            av_packet_unref(packet.get());
        }
    }

    void deliver(const AVPacket* packet) {
        while (!pending_.empty() && pending_.front().token < packet->pts) {
            answer(0, std::nullopt);
        }
        if (pending_.empty() || pending_.front().token != packet->pts) {
            return;
        }
        const bool key = (packet->flags & AV_PKT_FLAG_KEY) != 0;
        const bool hevc = configuration_.codec == ExportCodec::h265;
        auto data = std::make_shared<std::vector<std::uint8_t>>();
        data->reserve(static_cast<std::size_t>(packet->size) + 16);
        for (const auto& nal : H264AnnexB::nalUnits(std::span(packet->data, static_cast<std::size_t>(packet->size)))) {
            // Parameter sets travel in the format; access unit delimiters are left out.
            const int type = hevc ? HEVCParameterSets::nalType(nal) : nal[0] & 0x1F;
            const bool skipped = hevc ? type >= 32 && type <= 35 : type >= 7 && type <= 9;
            if (!skipped) {
                H264AnnexB::appendLengthPrefixed(*data, nal);
            }
        }
        VideoSample sample;
        sample.data = std::move(data);
        sample.pts = pending_.front().pts;
        sample.duration = pending_.front().duration;
        sample.attachments = {.notSync = !key, .dependsOnOthers = !key};
        sample.format = format_;
        answer(0, std::move(sample));
    }

    void answer(int status, std::optional<VideoSample> sample) {
        Pending entry = std::move(pending_.front());
        pending_.pop_front();
        entry.handler(status, std::move(sample));
    }

    void failAll(int status) {
        while (!pending_.empty()) {
            answer(status, std::nullopt);
        }
        close();
    }

    const AVCodec* codec_;
    Configuration configuration_;
    bool supportsQP_;
    Properties properties_;
    bool prepared_ = false;
    ffmpeg::CodecContext context_;
    BufferRef frames_;
    ffmpeg::Scale scale_;
    ffmpeg::Frame converted_;
    std::shared_ptr<const VideoFormat> format_;
    std::deque<Pending> pending_;
    std::int64_t nextToken_ = 0;
};

// Whether an encoder opens with the configuration: a small trial with one thread.
bool opens(const AVCodec* codec, const Configuration& configuration, bool quantizer) {
    CompressionSession::Properties trial;
    if (quantizer) {
        trial.quantizer = 26;
    } else {
        trial.averageBitRate = 1'000'000;
    }
    BufferRef frames;
    if (configuration.backend == Backend::vaapi) {
        frames.reset(av_hwframe_ctx_alloc(vaapiDevice()));
        if (!frames) {
            return false;
        }
        auto* framesContext = reinterpret_cast<AVHWFramesContext*>(frames->data);
        framesContext->format = AV_PIX_FMT_VAAPI;
        framesContext->sw_format = AV_PIX_FMT_NV12;
        framesContext->width = configuration.width;
        framesContext->height = configuration.height;
        if (av_hwframe_ctx_init(frames.get()) < 0) {
            return false;
        }
    }
    ffmpeg::CodecContext context = makeContext(codec, configuration, trial, 1, frames.get());
    return avcodec_open2(context.get(), codec, nullptr) >= 0;
}

}  // namespace

LibavSessionFactory& LibavSessionFactory::shared() {
    static LibavSessionFactory factory;
    return factory;
}

bool LibavSessionFactory::hasVAAPIDevice() { return vaapiDevice() != nullptr; }

std::unique_ptr<CompressionSession> LibavSessionFactory::make(ExportCodec codec, int width, int height,
                                                              bool lowLatencyRateControl) {
    if (codec == ExportCodec::both || width <= 0 || height <= 0) {
        return nullptr;
    }
    const bool h264 = codec == ExportCodec::h264;
    Configuration configuration;
    configuration.codec = codec;
    configuration.width = width;
    configuration.height = height;
    if (options_.allowVAAPI && vaapiDevice() != nullptr) {
        if (const AVCodec* encoder = avcodec_find_encoder_by_name(h264 ? "h264_vaapi" : "hevc_vaapi")) {
            configuration.backend = Backend::vaapi;
            if (lowLatencyRateControl && opens(encoder, configuration, true)) {
                return std::make_unique<LibavSession>(encoder, configuration, true);
            }
            if (opens(encoder, configuration, false)) {
                return std::make_unique<LibavSession>(encoder, configuration, false);
            }
        }
    }
    const AVCodec* encoder = avcodec_find_encoder_by_name(h264 ? "libx264" : "libx265");
    if (encoder == nullptr) {
        return nullptr;
    }
    configuration.backend = Backend::software;
    configuration.preset = h264 ? options_.x264Preset : options_.x265Preset;
    if (!opens(encoder, configuration, true)) {
        return nullptr;
    }
    return std::make_unique<LibavSession>(encoder, configuration, true);
}

}  // namespace tavrin
