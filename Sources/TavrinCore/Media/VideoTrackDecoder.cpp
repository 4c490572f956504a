#include "TavrinCore/Media/VideoTrackDecoder.h"

#include <algorithm>
#include <cstring>

#include "TavrinCore/Media/MediaError.h"

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
}

namespace tavrin {

namespace {

int swsColorspace(AVColorSpace space, int height) {
    switch (space) {
    case AVCOL_SPC_BT709: return SWS_CS_ITU709;
    case AVCOL_SPC_BT2020_NCL:
    case AVCOL_SPC_BT2020_CL: return SWS_CS_BT2020;
    case AVCOL_SPC_SMPTE170M:
    case AVCOL_SPC_BT470BG: return SWS_CS_ITU601;
    default: return height >= 720 ? SWS_CS_ITU709 : SWS_CS_ITU601;
    }
}

YUVMatrix matrixOf(AVColorSpace space, int height) {
    switch (swsColorspace(space, height)) {
    case SWS_CS_ITU709: return YUVMatrix::bt709;
    case SWS_CS_BT2020: return YUVMatrix::bt2020;
    default: return YUVMatrix::bt601;
    }
}

bool isFullRange(const AVFrame* frame) {
    const auto format = static_cast<AVPixelFormat>(frame->format);
    return frame->color_range == AVCOL_RANGE_JPEG || format == AV_PIX_FMT_YUVJ420P || format == AV_PIX_FMT_YUVJ444P ||
           format == AV_PIX_FMT_YUVJ422P;
}

}  // namespace

VideoTrackDecoder::VideoTrackDecoder(const std::filesystem::path& file, int streamIndex)
    : input_(file, streamIndex, AVMEDIA_TYPE_VIDEO), stream_(input_.stream()) {
    const AVRational rate = stream_->avg_frame_rate.num > 0 ? stream_->avg_frame_rate : stream_->r_frame_rate;
    if (rate.num > 0 && rate.den > 0) {
        frameStep_ = std::max<std::int64_t>(1, av_rescale_q(1, av_inv_q(rate), stream_->time_base));
    }
    current_ = ffmpeg::makeFrame();
    next_ = ffmpeg::makeFrame();
    converted_ = ffmpeg::makeFrame();
}

std::int64_t VideoTrackDecoder::ptsOf(const AVFrame* frame) {
    std::int64_t pts = frame->best_effort_timestamp;
    if (pts == AV_NOPTS_VALUE) {
        pts = frame->pts;
    }
    if (pts == AV_NOPTS_VALUE) {
        pts = lastPts_ == AV_NOPTS_VALUE ? 0 : lastPts_ + frameStep_;
    }
    lastPts_ = pts;
    return pts;
}

MediaTime VideoTrackDecoder::timeOf(std::int64_t pts) const {
    return MediaTime::make(pts, stream_->time_base.den).scaled(stream_->time_base.num, 1);
}

void VideoTrackDecoder::seek(std::int64_t target) {
    ++seekCount_;
    // A keyframe may show a later picture than its decoding time suggests; step further back until the first
    // decoded picture is not after the target.
    std::int64_t seekTo = target;
    const std::int64_t backStep = std::max<std::int64_t>(frameStep_ * 30, av_rescale_q(1, {1, 1}, stream_->time_base));
    for (int attempt = 0; attempt < 4; ++attempt) {
        input_.seek(seekTo);
        hasNext_ = false;
        lastPts_ = AV_NOPTS_VALUE;
        hasCurrent_ = input_.receive(current_.get());
        if (!hasCurrent_) {
            return;
        }
        currentPts_ = ptsOf(current_.get());
        if (currentPts_ <= target || seekTo <= stream_->start_time || stream_->start_time == AV_NOPTS_VALUE) {
            return;
        }
        seekTo -= backStep;
    }
}

void VideoTrackDecoder::advance(std::int64_t target) {
    for (;;) {
        if (!hasNext_) {
            if (!input_.receive(next_.get())) {
                return;
            }
            nextPts_ = ptsOf(next_.get());
            hasNext_ = true;
        }
        if (nextPts_ > target) {
            return;
        }
        if (!hasCurrent_ || nextPts_ >= currentPts_) {
            std::swap(current_, next_);
            currentPts_ = nextPts_;
            hasCurrent_ = true;
        }
        hasNext_ = false;
    }
}

bool VideoTrackDecoder::shouldSeekAhead(std::int64_t target) const {
    const std::int64_t position = hasNext_ ? nextPts_ : currentPts_;
    const AVIndexEntry* keyframe = avformat_index_get_entry_from_timestamp(stream_, target, AVSEEK_FLAG_BACKWARD);
    if (keyframe != nullptr) {
        return keyframe->timestamp > position + frameStep_;
    }
    // Without an index, a jump of more than two seconds is worth a seek.
    return target - position > av_rescale_q(2, {1, 1}, stream_->time_base);
}

const VideoFrame* VideoTrackDecoder::frameAt(const MediaTime& time) {
    if (!time.isValid()) {
        return nullptr;
    }
    // The last tick of the stream's time base that is not after the time.
    const std::int64_t target = time.scaled(stream_->time_base.den, stream_->time_base.num).floorTicks(1);
    if (hasCurrent_ && target >= currentPts_) {
        const bool inCurrent = hasNext_ ? target < nextPts_ : input_.hasEnded();
        if (!inCurrent) {
            if (shouldSeekAhead(target)) {
                seek(target);
            }
            advance(target);
        }
    } else {
        seek(target);
        advance(target);
    }
    if (!hasCurrent_) {
        return nullptr;
    }
    shown_.frame = current_.get();
    shown_.time = timeOf(currentPts_);
    return &shown_;
}

QImage VideoTrackDecoder::image(const VideoFrame& frame, QSize size) {
    const AVFrame* source = frame.frame;
    if (!size.isValid() || size.isEmpty()) {
        size = QSize(source->width, source->height);
    }
    QImage picture(size, QImage::Format_RGBA8888);
    if (picture.isNull()) {
        return picture;
    }
    scale_.reset(sws_getCachedContext(scale_.release(), source->width, source->height,
                                      static_cast<AVPixelFormat>(source->format), size.width(), size.height(),
                                      AV_PIX_FMT_RGBA, SWS_BICUBIC, nullptr, nullptr, nullptr));
    if (!scale_) {
        return QImage();
    }
    const int* coefficients = sws_getCoefficients(swsColorspace(source->colorspace, source->height));
    sws_setColorspaceDetails(scale_.get(), coefficients, isFullRange(source) ? 1 : 0, coefficients, 1, 0, 1 << 16,
                             1 << 16);
    std::uint8_t* const destination[4] = {picture.bits(), nullptr, nullptr, nullptr};
    const int strides[4] = {static_cast<int>(picture.bytesPerLine()), 0, 0, 0};
    sws_scale(scale_.get(), source->data, source->linesize, 0, source->height, destination, strides);
    return picture;
}

VideoFrameView VideoTrackDecoder::view(const VideoFrame& frame) {
    const AVFrame* source = frame.frame;
    VideoFrameView view;
    view.width = source->width;
    view.height = source->height;
    view.matrix = matrixOf(source->colorspace, source->height);
    view.fullRange = isFullRange(source);
    const auto format = static_cast<AVPixelFormat>(source->format);
    const AVFrame* planes = source;
    switch (format) {
    case AV_PIX_FMT_YUV420P:
    case AV_PIX_FMT_YUVJ420P: view.layout = VideoFrameView::Layout::yuv420p; break;
    case AV_PIX_FMT_NV12: view.layout = VideoFrameView::Layout::nv12; break;
    case AV_PIX_FMT_P010LE: view.layout = VideoFrameView::Layout::p010; break;
    default: {
        // Everything else becomes 8-bit 4:2:0 at the same size.
        if (converted_->width != source->width || converted_->height != source->height ||
            converted_->format != AV_PIX_FMT_YUV420P) {
            av_frame_unref(converted_.get());
            converted_->format = AV_PIX_FMT_YUV420P;
            converted_->width = source->width;
            converted_->height = source->height;
            if (av_frame_get_buffer(converted_.get(), 0) < 0) {
                throw std::bad_alloc();
            }
        }
        scale_.reset(sws_getCachedContext(scale_.release(), source->width, source->height, format, source->width,
                                          source->height, AV_PIX_FMT_YUV420P, SWS_BICUBIC, nullptr, nullptr,
                                          nullptr));
        if (!scale_) {
            throw MediaError::file("Couldn't convert a picture of", input_.file(), av_get_pix_fmt_name(format));
        }
        sws_scale(scale_.get(), source->data, source->linesize, 0, source->height, converted_->data,
                  converted_->linesize);
        view.layout = VideoFrameView::Layout::yuv420p;
        // The scaler writes video-range samples, with the BT.601 matrix when it starts from RGB.
        view.fullRange = false;
        if ((av_pix_fmt_desc_get(format)->flags & AV_PIX_FMT_FLAG_RGB) != 0) {
            view.matrix = YUVMatrix::bt601;
        }
        planes = converted_.get();
        break;
    }
    }
    for (int plane = 0; plane < 3; ++plane) {
        view.planes[plane] = planes->data[plane];
        view.strides[plane] = static_cast<std::size_t>(std::max(0, planes->linesize[plane]));
    }
    return view;
}

}  // namespace tavrin
