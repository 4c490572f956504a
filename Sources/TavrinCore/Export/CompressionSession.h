#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "TavrinCore/Export/ExportCodec.h"
#include "TavrinCore/Export/PixelBuffer.h"
#include "TavrinCore/Export/VideoSample.h"

namespace tavrin {

// One encoder session of a video encoder's hardware lane. One thread at a time calls it (the lane's queue), and
// every frame given to encode() is answered exactly once through its output handler, on that thread, from inside
// encode() or completeFrames(); a frame whose encode() returns an error status is never answered.
class CompressionSession {
public:
    // Set once, before the session encodes.
    struct Properties {
        double expectedFrameRate = 30;
        double maxKeyFrameIntervalSeconds = 4;
        // The constant quantiser of every frame, when the session takes one; else the average bit rate.
        std::optional<int> quantizer;
        std::optional<double> averageBitRate;
        // Sessions of the same encoder working side by side; they share the processor between them.
        int sessionCount = 1;
    };

    // status is 0 or the session's error; a frame answered with status 0 and no sample was dropped.
    using OutputHandler = std::function<void(int status, std::optional<VideoSample> sample)>;

    virtual ~CompressionSession() = default;

    // The session can encode every frame at a given quantiser.
    virtual bool supportsBaseFrameQP() const = 0;
    // 0, or the error that will also make encode() fail.
    virtual int prepare(const Properties& properties) = 0;
    // Hands a frame over; 0, or the error status of a frame that was not taken.
    virtual int encode(const PixelBuffer& buffer, MediaTime pts, MediaTime duration, bool forceKeyFrame,
                       OutputHandler handler) = 0;
    // Answers every frame handed over so far.
    virtual void completeFrames() = 0;
};

// Makes the sessions of a video encoder.
class CompressionSessionFactory {
public:
    virtual ~CompressionSessionFactory() = default;
    // A session of the codec (h264 or h265) and size; nothing when none can be made. lowLatencyRateControl: the
    // session should take a constant quantiser per frame, which supportsBaseFrameQP() then confirms.
    virtual std::unique_ptr<CompressionSession> make(ExportCodec codec, int width, int height,
                                                     bool lowLatencyRateControl) = 0;
};

}  // namespace tavrin
