#include "TavrinCore/Render/Analyses/MovieFrames.h"

#include <algorithm>
#include <cmath>

#include <QTransform>

extern "C" {
#include <libavutil/pixdesc.h>
}

namespace tavrin {

MovieFrames::MovieFrames(const std::filesystem::path& file) : asset_(MediaAsset::open(file)) {
    durationMs_ = asset_->duration().toMilliseconds();
    const MediaTrack* video = asset_->firstTrack(MediaType::video);
    if (video == nullptr) {
        return;
    }
    track_ = *video;
    decoder_ = std::make_unique<StreamDecoder>(file, video->index, AVMEDIA_TYPE_VIDEO);
    frame_ = ffmpeg::makeFrame();
}

Size MovieFrames::displaySize() const {
    return tavrin::displaySize(track_.naturalSize, track_.preferredTransform);
}

const AVFrame* MovieFrames::next(double& ms) {
    if (!decoder_ || !decoder_->receive(frame_.get())) {
        return nullptr;
    }
    ++framesRead_;
    std::int64_t pts = frame_->best_effort_timestamp;
    if (pts == AV_NOPTS_VALUE) {
        pts = frame_->pts;
    }
    const AVRational base = decoder_->stream()->time_base;
    ms = pts == AV_NOPTS_VALUE ? 0 : static_cast<double>(pts) * 1000.0 * base.num / base.den;
    return frame_.get();
}

bool MovieFrames::brokeOff() const {
    if (!decoder_) {
        return false;
    }
    const std::int64_t listed = decoder_->stream()->nb_frames;
    return framesRead_ == 0 || (listed > 0 && framesRead_ < listed);
}

void MovieFrames::framesAt(const std::vector<double>& times,
                           const std::function<void(double ms, const AVFrame* frame)>& shown) {
    // The frame before the current one is held (a reference, not a copy) until a later frame shows whether
    // some time falls on it.
    ffmpeg::Frame held = ffmpeg::makeFrame();
    bool holding = false;
    std::size_t nextTime = 0;
    double ms = 0;
    while (const AVFrame* frame = next(ms)) {
        for (; nextTime < times.size() && times[nextTime] < ms; ++nextTime) {
            shown(times[nextTime], holding ? held.get() : frame);
        }
        av_frame_unref(held.get());
        holding = av_frame_ref(held.get(), frame) >= 0;
    }
    for (; holding && nextTime < times.size(); ++nextTime) {
        shown(times[nextTime], held.get());
    }
}

QImage MovieFrames::upright(const AVFrame* frame, QSize size) {
    const AffineTransform& t = track_.preferredTransform;
    const bool quarterTurn = std::abs(t.a) < 0.5 && std::abs(t.d) < 0.5;
    const QSize stored = quarterTurn ? size.transposed() : size;
    QImage picture(stored, QImage::Format_RGBA8888_Premultiplied);
    if (picture.isNull()) {
        return picture;
    }
    scale_.reset(sws_getCachedContext(scale_.release(), frame->width, frame->height,
                                      static_cast<AVPixelFormat>(frame->format), stored.width(), stored.height(),
                                      AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr));
    if (!scale_) {
        return QImage();
    }
    std::uint8_t* const destination[4] = {picture.bits(), nullptr, nullptr, nullptr};
    const int strides[4] = {static_cast<int>(picture.bytesPerLine()), 0, 0, 0};
    sws_scale(scale_.get(), frame->data, frame->linesize, 0, frame->height, destination, strides);
    if (t.a == 1 && t.b == 0 && t.c == 0 && t.d == 1) {
        return picture;
    }
    return picture.transformed(QTransform(t.a, t.b, t.c, t.d, 0, 0));
}

QSize MovieFrames::fitting(Size display, int maxSide) {
    const double w = std::max(1.0, display.width);
    const double h = std::max(1.0, display.height);
    const double scale = std::min(1.0, maxSide / std::max(w, h));
    return {std::max(1, static_cast<int>(std::lround(w * scale))),
            std::max(1, static_cast<int>(std::lround(h * scale)))};
}

}  // namespace tavrin
