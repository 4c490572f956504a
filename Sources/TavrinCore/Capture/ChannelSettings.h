#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <variant>
#include <vector>

namespace tavrin {

enum class VideoCodec { h264, hevc };

// How a video channel is encoded: codec, size and either a constant quality or an average bit rate.
struct VideoSettings {
    VideoCodec codec = VideoCodec::h264;
    int width = 0;
    int height = 0;
    int maxKeyFrameInterval = 120;
    // 0...1, higher is better; constant quality.
    std::optional<double> quality;
    // Bits per second, when the rate is the target instead of the quality.
    std::optional<std::int64_t> averageBitRate;
    bool allowFrameReordering = false;
    // The rate the capture delivers, for the encoder's planning; frames keep their own times.
    int framesPerSecond = 60;

    // The bit rate of a capture: width × height × fps × 0.06, at least 8,000,000.
    static std::int64_t bitRate(int width, int height, int fps);
    // What a capture may be encoded as, in order of preference: H.264 at quality 0.85 (only up to 4096 pixels on
    // each side), HEVC at the bit rate, H.264 at the bit rate.
    static std::vector<VideoSettings> candidates(int width, int height, int fps);
    // The first candidate the encoder accepts, or the last one when it accepts none.
    static VideoSettings choose(int width, int height, int fps, const std::function<bool(const VideoSettings&)>& accepts);

    bool operator==(const VideoSettings&) const = default;
};

// An AAC channel.
struct AudioSettings {
    int sampleRate = 48000;
    int channelCount = 1;
    std::int64_t bitRate = 128000;

    // 48 kHz mono at 128 kbit/s.
    static AudioSettings microphone() { return {48000, 1, 128000}; }
    // 48 kHz stereo at 192 kbit/s.
    static AudioSettings systemAudio() { return {48000, 2, 192000}; }

    bool operator==(const AudioSettings&) const = default;
};

using ChannelSettings = std::variant<VideoSettings, AudioSettings>;

}  // namespace tavrin
