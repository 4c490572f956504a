#include "TavrinCore/Capture/ChannelSettings.h"

#include <algorithm>

namespace tavrin {

namespace {

constexpr std::int64_t minimumBitRate = 8'000'000;
constexpr int largestQualitySide = 4096;
constexpr double captureQuality = 0.85;

}  // namespace

std::int64_t VideoSettings::bitRate(int width, int height, int fps) {
    const double rate = static_cast<double>(width) * height * fps * 0.06;
    return std::max(minimumBitRate, static_cast<std::int64_t>(rate));
}

std::vector<VideoSettings> VideoSettings::candidates(int width, int height, int fps) {
    std::vector<VideoSettings> list;
    VideoSettings base;
    base.width = width;
    base.height = height;
    base.framesPerSecond = fps;
    if (width <= largestQualitySide && height <= largestQualitySide) {
        VideoSettings quality = base;
        quality.quality = captureQuality;
        list.push_back(quality);
    }
    VideoSettings hevc = base;
    hevc.codec = VideoCodec::hevc;
    hevc.averageBitRate = bitRate(width, height, fps);
    list.push_back(hevc);
    VideoSettings h264 = hevc;
    h264.codec = VideoCodec::h264;
    list.push_back(h264);
    return list;
}

VideoSettings VideoSettings::choose(int width, int height, int fps,
                                    const std::function<bool(const VideoSettings&)>& accepts) {
    const std::vector<VideoSettings> list = candidates(width, height, fps);
    for (const VideoSettings& candidate : list) {
        if (accepts(candidate)) {
            return candidate;
        }
    }
    return list.back();
}

}  // namespace tavrin
