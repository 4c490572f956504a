#include "TavrinCore/Capture/ChannelVideoEncoder.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "TavrinCore/Capture/CaptureError.h"
#include "TavrinCore/Capture/CaptureLog.h"
#include "TavrinCore/Foundation/StudioError.h"

extern "C" {
#include <libavutil/hwcontext.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
}

namespace tavrin {

namespace {

// Constant quality 0...1 as the encoders' quantiser scale: 0.85 gives 17.
int quantiserOf(double quality) { return static_cast<int>(std::lround(51 - 40 * std::clamp(quality, 0.0, 1.0))); }

bool hasRenderNode() {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
        if (entry.path().filename().string().rfind("renderD", 0) == 0) {
            return true;
        }
    }
    return false;
}

void configureCommon(AVCodecContext* context, const VideoSettings& settings) {
    context->width = settings.width;
    context->height = settings.height;
    context->time_base = ChannelVideoEncoder::timeBase;
    context->framerate = {std::max(1, settings.framesPerSecond), 1};
    context->gop_size = settings.maxKeyFrameInterval;
    context->max_b_frames = settings.allowFrameReordering ? 2 : 0;
    context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    context->color_primaries = AVCOL_PRI_BT709;
    context->color_trc = AVCOL_TRC_IEC61966_2_1;
    context->colorspace = AVCOL_SPC_BT709;
    context->color_range = AVCOL_RANGE_MPEG;
    if (settings.averageBitRate) {
        context->bit_rate = *settings.averageBitRate;
    }
}

struct Opened {
    ffmpeg::CodecContext codec;
    std::string name;
    AVBufferRef* device = nullptr;
    AVBufferRef* frames = nullptr;
};

void release(Opened& opened) {
    opened.codec.reset();
    av_buffer_unref(&opened.frames);
    av_buffer_unref(&opened.device);
}

bool openHardware(const VideoSettings& settings, Opened& opened) {
    static const bool renderNode = hasRenderNode();
    if (!renderNode) {
        return false;
    }
    const char* name = settings.codec == VideoCodec::h264 ? "h264_vaapi" : "hevc_vaapi";
    const AVCodec* codec = avcodec_find_encoder_by_name(name);
    if (codec == nullptr || av_hwdevice_ctx_create(&opened.device, AV_HWDEVICE_TYPE_VAAPI, nullptr, nullptr, 0) < 0) {
        release(opened);
        return false;
    }
    opened.frames = av_hwframe_ctx_alloc(opened.device);
    if (opened.frames == nullptr) {
        release(opened);
        return false;
    }
    auto* frames = reinterpret_cast<AVHWFramesContext*>(opened.frames->data);
    frames->format = AV_PIX_FMT_VAAPI;
    frames->sw_format = AV_PIX_FMT_NV12;
    frames->width = settings.width;
    frames->height = settings.height;
    frames->initial_pool_size = 16;
    if (av_hwframe_ctx_init(opened.frames) < 0) {
        release(opened);
        return false;
    }
    opened.codec.reset(avcodec_alloc_context3(codec));
    AVCodecContext* context = opened.codec.get();
    configureCommon(context, settings);
    context->pix_fmt = AV_PIX_FMT_VAAPI;
    context->hw_frames_ctx = av_buffer_ref(opened.frames);
    if (settings.quality && !settings.averageBitRate) {
        av_opt_set(context->priv_data, "rc_mode", "CQP", 0);
        context->global_quality = quantiserOf(*settings.quality);
    } else {
        av_opt_set(context->priv_data, "rc_mode", "VBR", 0);
        context->rc_max_rate = context->bit_rate * 2;
    }
    if (avcodec_open2(context, codec, nullptr) < 0) {
        release(opened);
        return false;
    }
    opened.name = name;
    return true;
}

bool openSoftware(const VideoSettings& settings, Opened& opened) {
    const bool h264 = settings.codec == VideoCodec::h264;
    const char* name = h264 ? "libx264" : "libx265";
    const AVCodec* codec = avcodec_find_encoder_by_name(name);
    if (codec == nullptr) {
        return false;
    }
    opened.codec.reset(avcodec_alloc_context3(codec));
    AVCodecContext* context = opened.codec.get();
    configureCommon(context, settings);
    context->pix_fmt = AV_PIX_FMT_NV12;
    if (!h264) {
        context->pix_fmt = AV_PIX_FMT_YUV420P;
    }
    void* options = context->priv_data;
    // The fastest preset, and for H.264 two slice threads rather than one per core: a 1080p60 capture then
    // costs about half a core, where more threads cost more time waking each other than they save.
    av_opt_set(options, "preset", "ultrafast", 0);
    if (h264) {
        context->thread_count = 2;
    }
    av_opt_set(options, "tune", "zerolatency", 0);
    av_opt_set_int(options, "forced-idr", 1, 0);
    if (settings.quality && !settings.averageBitRate) {
        av_opt_set_double(options, "crf", quantiserOf(*settings.quality), 0);
    }
    if (!h264) {
        const std::string params = "log-level=error:bframes=" + std::to_string(context->max_b_frames);
        av_opt_set(options, "x265-params", params.c_str(), 0);
    }
    if (avcodec_open2(context, codec, nullptr) < 0) {
        release(opened);
        return false;
    }
    opened.name = name;
    return true;
}

Opened open(const VideoSettings& settings) {
    Opened opened;
    if (settings.width <= 0 || settings.height <= 0 || settings.width % 2 != 0 || settings.height % 2 != 0) {
        return opened;
    }
    if (openHardware(settings, opened) || openSoftware(settings, opened)) {
        return opened;
    }
    return opened;
}

AVPixelFormat swFormatOf(const AVCodecContext* context) {
    return context->pix_fmt == AV_PIX_FMT_VAAPI ? AV_PIX_FMT_NV12 : context->pix_fmt;
}

}  // namespace

bool ChannelVideoEncoder::canEncode(const VideoSettings& settings) {
    Opened opened = open(settings);
    const bool opens = static_cast<bool>(opened.codec);
    release(opened);
    return opens;
}

ChannelVideoEncoder::ChannelVideoEncoder(const VideoSettings& settings) {
    Opened opened = open(settings);
    if (!opened.codec) {
        throw StudioError::capture(std::string("no ") + (settings.codec == VideoCodec::h264 ? "H.264" : "HEVC") +
                                   " encoder takes " + std::to_string(settings.width) + " × " +
                                   std::to_string(settings.height) + " pixels");
    }
    codec_ = std::move(opened.codec);
    name_ = std::move(opened.name);
    device_ = opened.device;
    frames_ = opened.frames;
    qCInfo(captureLog, "ChannelVideoEncoder: %s for %d × %d", name_.c_str(), settings.width, settings.height);

    software_ = ffmpeg::makeFrame();
    software_->format = swFormatOf(codec_.get());
    software_->width = settings.width;
    software_->height = settings.height;
    if (const int code = av_frame_get_buffer(software_.get(), 0); code < 0) {
        throwCaptureError("no picture buffer", code);
    }
    if (frames_ != nullptr) {
        hardware_ = ffmpeg::makeFrame();
    }
}

ChannelVideoEncoder::~ChannelVideoEncoder() {
    codec_.reset();
    av_buffer_unref(&frames_);
    av_buffer_unref(&device_);
}

AVFrame& ChannelVideoEncoder::converted(AVFrame& picture) {
    const AVPixelFormat target = static_cast<AVPixelFormat>(software_->format);
    if (picture.format == target && picture.width == software_->width && picture.height == software_->height) {
        return picture;
    }
    if (!scale_ || scaleWidth_ != picture.width || scaleHeight_ != picture.height || scaleFormat_ != picture.format) {
        scale_.reset(sws_getContext(picture.width, picture.height, static_cast<AVPixelFormat>(picture.format),
                                    software_->width, software_->height, target, SWS_BILINEAR, nullptr, nullptr,
                                    nullptr));
        if (!scale_) {
            throw StudioError::capture("no conversion from the capture's pixel format");
        }
        // Pictures in RGB are full range; the encoder's are video range, with the ITU-R 709 matrix for both.
        const bool sourceIsRGB = (av_pix_fmt_desc_get(static_cast<AVPixelFormat>(picture.format))->flags &
                                  AV_PIX_FMT_FLAG_RGB) != 0;
        const int* coefficients = sws_getCoefficients(SWS_CS_ITU709);
        sws_setColorspaceDetails(scale_.get(), coefficients, sourceIsRGB ? 1 : 0, coefficients, 0, 0, 1 << 16,
                                 1 << 16);
        scaleWidth_ = picture.width;
        scaleHeight_ = picture.height;
        scaleFormat_ = picture.format;
    }
    if (const int code = av_frame_make_writable(software_.get()); code < 0) {
        throwCaptureError("no picture buffer", code);
    }
    sws_scale(scale_.get(), picture.data, picture.linesize, 0, picture.height, software_->data, software_->linesize);
    return *software_;
}

void ChannelVideoEncoder::send(AVFrame& picture, std::int64_t pts, bool keyframe) {
    AVFrame& source = converted(picture);
    AVFrame* frame = &source;
    if (frames_ != nullptr) {
        av_frame_unref(hardware_.get());
        if (const int code = av_hwframe_get_buffer(frames_, hardware_.get(), 0); code < 0) {
            throwCaptureError("no hardware picture", code);
        }
        if (const int code = av_hwframe_transfer_data(hardware_.get(), &source, 0); code < 0) {
            throwCaptureError("the picture could not be uploaded", code);
        }
        frame = hardware_.get();
    }
    const std::int64_t previousPts = frame->pts;
    const AVPictureType previousType = frame->pict_type;
    frame->pts = pts;
    frame->pict_type = keyframe ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
    const int code = avcodec_send_frame(codec_.get(), frame);
    frame->pts = previousPts;
    frame->pict_type = previousType;
    if (code < 0) {
        throwCaptureError("the picture could not be encoded", code);
    }
}

void ChannelVideoEncoder::sendEnd() {
    const int code = avcodec_send_frame(codec_.get(), nullptr);
    if (code < 0 && code != AVERROR_EOF) {
        throwCaptureError("the video encoder could not finish", code);
    }
}

bool ChannelVideoEncoder::receive(AVPacket* packet) {
    const int code = avcodec_receive_packet(codec_.get(), packet);
    if (code == AVERROR(EAGAIN) || code == AVERROR_EOF) {
        return false;
    }
    if (code < 0) {
        throwCaptureError("the video encoder failed", code);
    }
    return true;
}

}  // namespace tavrin
