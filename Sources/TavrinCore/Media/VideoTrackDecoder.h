#pragma once

#include <QImage>
#include <QSize>

#include <cstdint>
#include <filesystem>

#include "TavrinCore/Media/FFmpegHandles.h"
#include "TavrinCore/Media/MediaTime.h"
#include "TavrinCore/Media/StreamDecoder.h"
#include "TavrinCore/Media/VideoFrameView.h"

namespace tavrin {

// A decoded picture and the time at which it is shown; owned by its decoder and valid until the decoder's next
// call.
struct VideoFrame {
    const AVFrame* frame = nullptr;
    // Presentation time on the file's time line.
    MediaTime time;
    int width() const { return frame->width; }
    int height() const { return frame->height; }
};

// Reads the pictures of one video track of a file by time. Playing forward decodes forward; the decoder seeks
// only when a request goes back in time or jumps past the next keyframe, so sequential reads never seek.
class VideoTrackDecoder {
public:
    // Throws MediaError when the file can't be opened, the stream is not video, or no decoder handles it.
    VideoTrackDecoder(const std::filesystem::path& file, int streamIndex);
    VideoTrackDecoder(const VideoTrackDecoder&) = delete;
    VideoTrackDecoder& operator=(const VideoTrackDecoder&) = delete;

    // The picture shown at a time of the file: the last frame whose presentation time is not after it, the
    // first frame for a time before it. Null when the track holds no frame that decodes.
    const VideoFrame* frameAt(const MediaTime& time);

    // The picture in 8-bit RGBA, at its stored size or scaled to the given size.
    QImage image(const VideoFrame& frame, QSize size = {});
    // The picture's planes as the compositor uploads them; formats it does not take are converted to 8-bit
    // 4:2:0 first (into a buffer of this decoder, valid until the next call).
    VideoFrameView view(const VideoFrame& frame);

    const std::filesystem::path& file() const { return input_.file(); }
    int streamIndex() const { return input_.streamIndex(); }
    // How often the decoder has sought; for measurements.
    int seekCount() const { return seekCount_; }

private:
    void seek(std::int64_t target);
    void advance(std::int64_t target);
    bool shouldSeekAhead(std::int64_t target) const;
    std::int64_t ptsOf(const AVFrame* frame);
    MediaTime timeOf(std::int64_t pts) const;

    StreamDecoder input_;
    AVStream* stream_ = nullptr;
    ffmpeg::Frame current_;
    ffmpeg::Frame next_;
    std::int64_t currentPts_ = 0;
    std::int64_t nextPts_ = 0;
    bool hasCurrent_ = false;
    bool hasNext_ = false;
    std::int64_t lastPts_ = AV_NOPTS_VALUE;
    std::int64_t frameStep_ = 1;
    int seekCount_ = 0;
    VideoFrame shown_;

    ffmpeg::Scale scale_;
    ffmpeg::Frame converted_;
};

}  // namespace tavrin
