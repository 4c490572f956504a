#include "TavrinCore/Capture/CaptureDeviceSource.h"

#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

extern "C" {
#include <libavdevice/avdevice.h>
#include <libavutil/imgutils.h>
}

#include <cerrno>
#include <mutex>

#include "TavrinCore/Capture/CaptureLog.h"
#include "TavrinCore/Capture/HostClock.h"
#include "TavrinCore/Foundation/StudioError.h"

namespace tavrin {

namespace {

void registerDevices() {
    static std::once_flag once;
    std::call_once(once, [] { avdevice_register_all(); });
}

int retryingIoctl(int descriptor, unsigned long request, void* argument) {
    int result = 0;
    do {
        result = ::ioctl(descriptor, request, argument);
    } while (result < 0 && errno == EINTR);
    return result;
}

// FFmpeg's name of a V4L2 pixel format, as its video4linux2 input takes it; empty for formats it has no name for.
std::string pixelFormatName(std::uint32_t fourcc) {
    switch (fourcc) {
        case V4L2_PIX_FMT_NV12:
            return "nv12";
        case V4L2_PIX_FMT_YUYV:
            return "yuyv422";
        case V4L2_PIX_FMT_UYVY:
            return "uyvy422";
        case V4L2_PIX_FMT_YUV420:
            return "yuv420p";
        case V4L2_PIX_FMT_RGB24:
            return "rgb24";
        case V4L2_PIX_FMT_BGR24:
            return "bgr24";
        case V4L2_PIX_FMT_MJPEG:
            return "mjpeg";
        case V4L2_PIX_FMT_H264:
            return "h264";
        default:
            return {};
    }
}

}  // namespace

std::vector<CaptureFormat> CaptureDeviceSource::v4l2Formats(const std::string& device) {
    std::vector<CaptureFormat> formats;
    const int descriptor = ::open(device.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        return formats;
    }
    v4l2_fmtdesc description{};
    description.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    for (description.index = 0; retryingIoctl(descriptor, VIDIOC_ENUM_FMT, &description) == 0; ++description.index) {
        const std::string name = pixelFormatName(description.pixelformat);
        v4l2_frmsizeenum size{};
        size.pixel_format = description.pixelformat;
        for (size.index = 0; retryingIoctl(descriptor, VIDIOC_ENUM_FRAMESIZES, &size) == 0; ++size.index) {
            if (size.type != V4L2_FRMSIZE_TYPE_DISCRETE) {
                break;
            }
            CaptureFormat format{static_cast<int>(size.discrete.width), static_cast<int>(size.discrete.height), 0,
                                 name};
            v4l2_frmivalenum interval{};
            interval.pixel_format = description.pixelformat;
            interval.width = size.discrete.width;
            interval.height = size.discrete.height;
            for (interval.index = 0; retryingIoctl(descriptor, VIDIOC_ENUM_FRAMEINTERVALS, &interval) == 0;
                 ++interval.index) {
                const v4l2_fract fastest =
                    interval.type == V4L2_FRMIVAL_TYPE_DISCRETE ? interval.discrete : interval.stepwise.min;
                if (fastest.numerator > 0) {
                    format.maxFramesPerSecond = std::max(format.maxFramesPerSecond,
                                                         static_cast<double>(fastest.denominator) / fastest.numerator);
                }
                if (interval.type != V4L2_FRMIVAL_TYPE_DISCRETE) {
                    break;
                }
            }
            if (!name.empty()) {
                formats.push_back(std::move(format));
            }
        }
    }
    ::close(descriptor);
    return formats;
}

CaptureDeviceSource::CaptureDeviceSource(Settings settings)
    : settings_(std::move(settings)), retimer_(!settings_.muxed), copy_(ffmpeg::makeFrame()) {
    registerDevices();
    const std::string name = settings_.name.empty() ? settings_.url : settings_.name;
    const AVInputFormat* format = nullptr;
    if (!settings_.inputFormat.empty()) {
        format = av_find_input_format(settings_.inputFormat.c_str());
        if (format == nullptr) {
            throw StudioError::capture("can't use " + name);
        }
    }
    AVDictionary* options = nullptr;
    if (settings_.maxHeight && settings_.inputFormat == "video4linux2") {
        const std::vector<CaptureFormat> formats = v4l2Formats(settings_.url);
        if (const auto chosen = CaptureFormats::choose(*settings_.maxHeight, formats)) {
            const CaptureFormat& best = formats[*chosen];
            av_dict_set(&options, "video_size",
                        (std::to_string(best.width) + "x" + std::to_string(best.height)).c_str(), 0);
            av_dict_set(&options, "input_format", best.pixelFormat.c_str(), 0);
            av_dict_set(&options, "framerate", std::to_string(best.maxFramesPerSecond).c_str(), 0);
        }
    }
    AVFormatContext* opened = nullptr;
    const int status = avformat_open_input(&opened, settings_.url.c_str(), format, &options);
    av_dict_free(&options);
    if (status < 0) {
        throw StudioError::capture("can't use " + name);
    }
    input_.reset(opened);
    if (avformat_find_stream_info(input_.get(), nullptr) < 0) {
        throw StudioError::capture("no video from " + name);
    }
    const AVCodec* codec = nullptr;
    streamIndex_ = av_find_best_stream(input_.get(), AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (streamIndex_ < 0 || codec == nullptr) {
        throw StudioError::capture("no video from " + name);
    }
    decoder_.reset(avcodec_alloc_context3(codec));
    if (!decoder_ || avcodec_parameters_to_context(decoder_.get(), input_->streams[streamIndex_]->codecpar) < 0 ||
        avcodec_open2(decoder_.get(), codec, nullptr) < 0) {
        throw StudioError::capture("no video from " + name);
    }
}

CaptureDeviceSource::~CaptureDeviceSource() {
    stop();
}

double CaptureDeviceSource::maxFramesPerSecond() const {
    const AVStream* stream = input_->streams[streamIndex_];
    for (const AVRational rate : {stream->avg_frame_rate, stream->r_frame_rate}) {
        if (rate.num > 0 && rate.den > 0) {
            return av_q2d(rate);
        }
    }
    return 30;
}

void CaptureDeviceSource::setOnVideo(VideoHandler handler) {
    auto shared = handler ? std::make_shared<const VideoHandler>(std::move(handler)) : nullptr;
    std::lock_guard guard(handlerMutex_);
    onVideo_ = std::move(shared);
}

void CaptureDeviceSource::start() {
    if (thread_.joinable()) {
        return;
    }
    stopping_ = false;
    thread_ = std::thread([this] { run(); });
}

void CaptureDeviceSource::stop() {
    stopping_ = true;
    if (thread_.joinable()) {
        thread_.join();
    }
}

void CaptureDeviceSource::run() {
    ffmpeg::Packet packet = ffmpeg::makePacket();
    ffmpeg::Frame decoded = ffmpeg::makeFrame();
    const AVRational timeBase = input_->streams[streamIndex_]->time_base;
    std::optional<std::int64_t> paceStartNs;
    std::optional<std::int64_t> firstPts;
    while (!stopping_.load()) {
        const int read = av_read_frame(input_.get(), packet.get());
        if (read == AVERROR(EAGAIN)) {
            continue;
        }
        const bool ended = read < 0;
        if (!ended && packet->stream_index != streamIndex_) {
            av_packet_unref(packet.get());
            continue;
        }
        avcodec_send_packet(decoder_.get(), ended ? nullptr : packet.get());
        av_packet_unref(packet.get());
        while (!stopping_.load() && avcodec_receive_frame(decoder_.get(), decoded.get()) == 0) {
            const std::int64_t pts = decoded->best_effort_timestamp;
            if (settings_.paceByTimestamps && pts != AV_NOPTS_VALUE) {
                if (!firstPts) {
                    firstPts = pts;
                    paceStartNs = HostClock::monotonicNowNs();
                }
                HostClock::sleepUntilMonotonicNs(*paceStartNs +
                                                 av_rescale_q(pts - *firstPts, timeBase, AVRational{1, 1'000'000'000}));
            }
            deliver(decoded.get(), HostClock::monotonicNowNs());
            av_frame_unref(decoded.get());
        }
        if (ended) {
            break;
        }
    }
}

void CaptureDeviceSource::deliver(AVFrame* decoded, std::int64_t arrivalNs) {
    std::optional<std::int64_t> frameNs;
    if (decoded->best_effort_timestamp != AV_NOPTS_VALUE) {
        frameNs = av_rescale_q(decoded->best_effort_timestamp, input_->streams[streamIndex_]->time_base,
                               AVRational{1, 1'000'000'000});
    }
    const bool wasOnHostClock = retimer_.usesHostClock();
    const auto time = retimer_.time(frameNs, arrivalNs);
    if (!time) {
        return;
    }
    if (!wasOnHostClock && retimer_.usesHostClock()) {
        qCInfo(captureLog, "CaptureDeviceSource %s: frame time %.3f vs host %.3f, switching to the host clock",
               (settings_.name.empty() ? settings_.url : settings_.name).c_str(),
               frameNs ? static_cast<double>(*frameNs) / 1e9 : -1.0, static_cast<double>(arrivalNs) / 1e9);
    }
    // The standard copy, made anew only when the size or format changes.
    if (copy_->width != decoded->width || copy_->height != decoded->height || copy_->data[0] == nullptr) {
        av_frame_unref(copy_.get());
        copy_->format = AV_PIX_FMT_NV12;
        copy_->width = decoded->width;
        copy_->height = decoded->height;
        if (av_frame_get_buffer(copy_.get(), 0) < 0) {
            av_frame_unref(copy_.get());
            return;
        }
    }
    if (!scale_ || scaleWidth_ != decoded->width || scaleHeight_ != decoded->height ||
        scaleFormat_ != decoded->format) {
        scale_.reset(sws_getContext(decoded->width, decoded->height, static_cast<AVPixelFormat>(decoded->format),
                                    decoded->width, decoded->height, AV_PIX_FMT_NV12, SWS_BILINEAR, nullptr, nullptr,
                                    nullptr));
        scaleWidth_ = decoded->width;
        scaleHeight_ = decoded->height;
        scaleFormat_ = decoded->format;
    }
    if (!scale_) {
        return;
    }
    sws_scale(scale_.get(), decoded->data, decoded->linesize, 0, decoded->height, copy_->data, copy_->linesize);

    std::shared_ptr<const VideoHandler> handler;
    {
        std::lock_guard guard(handlerMutex_);
        handler = onVideo_;
    }
    if (!handler) {
        return;
    }
    CaptureVideoFrame frame;
    frame.hostTimeNs = *time;
    frame.status = CaptureFrameStatus::complete;
    frame.width = copy_->width;
    frame.height = copy_->height;
    frame.format = CapturePixelFormat::nv12;
    frame.planes = {copy_->data[0], copy_->data[1], nullptr};
    frame.strides = {copy_->linesize[0], copy_->linesize[1], 0};
    (*handler)(frame);
}

}  // namespace tavrin
