#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "TavrinCore/Capture/CaptureFormats.h"
#include "TavrinCore/Capture/CaptureSource.h"
#include "TavrinCore/Capture/FrameRetimer.h"
#include "TavrinCore/Media/FFmpegHandles.h"

namespace tavrin {

// What a frame consumer needs of a capture device.
class DeviceFrameSource {
public:
    using VideoHandler = std::function<void(const CaptureVideoFrame& frame)>;

    virtual ~DeviceFrameSource() = default;
    // Replaces the frame handler; a frame being delivered finishes with the handler it began with, and none
    // begins with the old one after this returns.
    virtual void setOnVideo(VideoHandler handler) = 0;
    virtual void start() = 0;
    virtual void stop() = 0;
};

// A capture device read through libavdevice: a V4L2 camera or a connected device's screen (/dev/videoN with the
// input format "video4linux2"), or any other input FFmpeg opens, such as a movie standing in for a device.
// Frames come out as NV12 on the host clock, retimed by a FrameRetimer: cameras always take their arrival
// time; a connected device ("muxed") keeps its own times while they stay within 0.1 s of arrival. One thread of
// the source's own reads, converts and delivers.
class CaptureDeviceSource final : public DeviceFrameSource {
public:
    struct Settings {
        std::string url;
        // "video4linux2" for a V4L2 device; empty: FFmpeg guesses from the url.
        std::string inputFormat;
        // The name said in messages; the url when empty.
        std::string name;
        bool muxed = false;
        // Cameras pick their format under this height.
        std::optional<int> maxHeight;
        // Read an input that is not live (a file) at the pace of its timestamps, as a device would deliver it.
        bool paceByTimestamps = false;
    };

    // Opens the device and picks its format. Throws StudioError capture "can't use " and the name when it
    // does not open, "no video from " and the name when it gives no picture.
    explicit CaptureDeviceSource(Settings settings);
    ~CaptureDeviceSource() override;

    void setOnVideo(VideoHandler handler) override;
    void start() override;
    void stop() override;

    // The fastest frame rate of the format in use; 30 when the device does not say.
    double maxFramesPerSecond() const;
    // The formats a V4L2 device offers (its discrete sizes and their fastest frame rates); empty when it can't
    // be asked.
    static std::vector<CaptureFormat> v4l2Formats(const std::string& device);

private:
    void run();
    void deliver(AVFrame* decoded, std::int64_t arrivalNs);

    Settings settings_;
    ffmpeg::InputFormat input_;
    ffmpeg::CodecContext decoder_;
    int streamIndex_ = -1;
    FrameRetimer retimer_;
    // The standard copy: one NV12 frame reused while the size stays.
    ffmpeg::Frame copy_;
    ffmpeg::Scale scale_;
    int scaleWidth_ = 0;
    int scaleHeight_ = 0;
    int scaleFormat_ = -1;

    std::mutex handlerMutex_;
    std::shared_ptr<const VideoHandler> onVideo_;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

}  // namespace tavrin
