#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace tavrin {

// What a capture sample is: a picture of the screen, the system's audio or the microphone's.
enum class CaptureOutputType { screen, audio, microphone };

// The state of the screen a frame reports; only a complete frame carries a new picture. The numbers are those
// stored and logged.
enum class CaptureFrameStatus { complete = 0, idle = 1, blank = 2, suspended = 3, started = 4, stopped = 5 };

enum class CapturePixelFormat {
    // 8-bit 4:2:0, a luma plane and one plane of interleaved Cb Cr, video range.
    nv12,
    // 8-bit 4:2:0 in three planes, video range.
    yuv420p,
    // 8-bit blue, green, red and an unused byte per pixel, full range, as X11 delivers the screen.
    bgra,
};

// One picture of a capture, lent to the callback for its duration. Times are host times (CLOCK_MONOTONIC).
struct CaptureVideoFrame {
    std::int64_t hostTimeNs = 0;
    // Absent when the source does not say; such a frame counts as complete.
    std::optional<CaptureFrameStatus> status;
    int width = 0;
    int height = 0;
    CapturePixelFormat format = CapturePixelFormat::nv12;
    std::array<const std::uint8_t*, 3> planes{};
    std::array<int, 3> strides{};

    // A positive size and every plane the format needs.
    bool isValid() const;
    int planeCount() const;
    bool isComplete() const { return !status || *status == CaptureFrameStatus::complete; }
};

enum class CaptureSampleFormat { float32, int16 };

// A run of interleaved audio sample frames, lent to the callback for its duration; the time is the host time
// of its first sample frame.
struct CaptureAudioBuffer {
    std::int64_t hostTimeNs = 0;
    int sampleRate = 48000;
    int channelCount = 1;
    CaptureSampleFormat format = CaptureSampleFormat::float32;
    const void* data = nullptr;
    int frameCount = 0;

    bool isValid() const;
    int bytesPerFrame() const { return channelCount * (format == CaptureSampleFormat::float32 ? 4 : 2); }
};

// Receives the samples of capture sources. Each source calls from a thread of its own, one call at a time; the
// calls of different sources may overlap.
class CaptureOutput {
public:
    virtual ~CaptureOutput() = default;

    virtual void captureDidOutputVideo(const CaptureVideoFrame& frame) = 0;
    virtual void captureDidOutputAudio(CaptureOutputType type, const CaptureAudioBuffer& buffer) = 0;
    // The source stopped by itself (its device went away, its server was lost); no sample follows.
    virtual void captureDidStop(const std::string& reason) = 0;
};

// A live source of timed samples: the screen, the microphone or the system's audio.
class CaptureSource {
public:
    virtual ~CaptureSource() = default;

    // Begins delivering samples to the output and returns once capture runs. Throws when it can't start.
    virtual void start(CaptureOutput& output) = 0;
    // Ends delivery: once it returns, no callback of this source runs or will run. Never throws.
    virtual void stop() = 0;
};

}  // namespace tavrin
