#pragma once

#include <cstdint>
#include <string>

#include "TavrinCore/Capture/ChannelSettings.h"
#include "TavrinCore/Media/FFmpegHandles.h"

namespace tavrin {

// The encoder of one video channel: VA-API (h264_vaapi, hevc_vaapi) when a render node opens and takes the
// settings, else libx264 or libx265 tuned for real time, without frame reordering unless the settings allow
// it. Pictures of any capture format and size are converted to its own; the stream is tagged as sRGB with the
// ITU-R 709 matrix in video range. Used from one thread at a time.
class ChannelVideoEncoder {
public:
    // The time base of pictures and packets: 1/90000 s.
    static constexpr AVRational timeBase{1, 90000};

    // Throws StudioError capture when no encoder opens for the settings.
    explicit ChannelVideoEncoder(const VideoSettings& settings);
    ~ChannelVideoEncoder();
    ChannelVideoEncoder(const ChannelVideoEncoder&) = delete;
    ChannelVideoEncoder& operator=(const ChannelVideoEncoder&) = delete;

    // Whether an encoder opens for the settings.
    static bool canEncode(const VideoSettings& settings);

    const AVCodecContext* context() const { return codec_.get(); }
    // The FFmpeg encoder's name, such as "libx264".
    const std::string& name() const { return name_; }

    // Encodes a picture (NV12, YUV420P or BGR0 of any size) at a time in the time base; a keyframe when asked.
    // Throws StudioError capture.
    void send(AVFrame& picture, std::int64_t pts, bool keyframe);
    // Ends the stream, so that the remaining packets come out.
    void sendEnd();
    // The next coded packet; false when none is ready or, after the end, none is left. Throws StudioError capture.
    bool receive(AVPacket* packet);

private:
    AVFrame& converted(AVFrame& picture);

    ffmpeg::CodecContext codec_;
    std::string name_;
    AVBufferRef* device_ = nullptr;
    AVBufferRef* frames_ = nullptr;
    // The picture in the encoder's software format (NV12), and its upload for VA-API.
    ffmpeg::Frame software_;
    ffmpeg::Frame hardware_;
    ffmpeg::Scale scale_;
    int scaleWidth_ = 0;
    int scaleHeight_ = 0;
    int scaleFormat_ = -1;
};

}  // namespace tavrin
