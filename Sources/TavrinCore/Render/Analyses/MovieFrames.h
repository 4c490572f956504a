#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include <QImage>
#include <QSize>

#include "TavrinCore/Foundation/AffineTransform.h"
#include "TavrinCore/Foundation/Geometry.h"
#include "TavrinCore/Media/FFmpegHandles.h"
#include "TavrinCore/Media/MediaAsset.h"
#include "TavrinCore/Media/StreamDecoder.h"

namespace tavrin {

// The first video track of a movie, decoded frame by frame in presentation order without seeking, for the
// analyses that look at a whole movie.
class MovieFrames {
public:
    // Throws MediaError when the file can't be opened or its video can't be decoded. A movie without a video
    // track opens with hasVideo() false.
    explicit MovieFrames(const std::filesystem::path& file);
    MovieFrames(const MovieFrames&) = delete;
    MovieFrames& operator=(const MovieFrames&) = delete;

    bool hasVideo() const { return decoder_ != nullptr; }
    // Of the video track; only with video.
    const MediaTrack& track() const { return track_; }
    double durationMs() const { return durationMs_; }
    // The picture's size as shown, the preferred transform applied.
    Size displaySize() const;

    // The next frame and its presentation time in ms of the file; null once the track has ended. The frame is
    // valid until the next call.
    const AVFrame* next(double& ms);
    int framesRead() const { return framesRead_; }
    // After the end: whether the track stopped before the frames its index lists (a damaged or cut-off file).
    bool brokeOff() const;

    // Reads the whole track and calls `shown` for each time (ascending) with the frame shown then: the last one
    // not after it, or the first frame for times before it. Times after the last frame take the last frame.
    void framesAt(const std::vector<double>& times, const std::function<void(double ms, const AVFrame* frame)>& shown);

    // The frame turned upright and scaled so that its upright size is `size`, in 8-bit RGBA (opaque).
    QImage upright(const AVFrame* frame, QSize size);

    // A size of the shape of `display` whose longer side is at most maxSide (never enlarged), each side ≥ 1.
    static QSize fitting(Size display, int maxSide);

private:
    std::shared_ptr<const MediaAsset> asset_;
    MediaTrack track_;
    double durationMs_ = 0;
    std::unique_ptr<StreamDecoder> decoder_;
    ffmpeg::Frame frame_;
    ffmpeg::Scale scale_;
    int framesRead_ = 0;
};

}  // namespace tavrin
