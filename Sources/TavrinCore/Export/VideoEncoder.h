#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <semaphore>
#include <string>
#include <variant>
#include <vector>

#include "TavrinCore/Export/CPUEncoderLane.h"
#include "TavrinCore/Export/CompressionSession.h"
#include "TavrinCore/Export/ExportCodec.h"
#include "TavrinCore/Export/ExportQuality.h"
#include "TavrinCore/Export/H264EncodeStats.h"
#include "TavrinCore/Export/H264RunRewriter.h"
#include "TavrinCore/Export/PixelBuffer.h"
#include "TavrinCore/Export/RateControl.h"
#include "TavrinCore/Export/VideoSampleInput.h"

namespace tavrin {

class SerialQueue;

// Encodes the frames of one export, given in frame order, into H.264 or HEVC samples that it hands out strictly
// in frame order. Frames are grouped into runs of fixed duration that start with a key frame; each run is
// encoded by one lane, so lanes never depend on each other's pictures. Runs spread over several hardware
// sessions, each fed by its own queue ("export.encoder." and its number), and, for an H.264 encoder at a constant
// quantiser, over software lanes whose output is spliced into the hardware stream on one shared format. A
// software lane that fails, answers late or produces a stream that can't be spliced is retired and its frames
// go back to a hardware lane; the export goes on. A frame a session loses is encoded again from that frame on.
//
// One producer calls encode(); the writer's loop calls drain(); cancel() may come from any thread. Failures are
// StudioError (render) or CancellationError, and sticky: the first one recorded is reported from then on.
class VideoEncoder {
public:
    struct LaneID {
        enum class Kind { hardware, cpu };
        Kind kind = Kind::hardware;
        int number = 0;

        static LaneID hardware(int number) { return {Kind::hardware, number}; }
        static LaneID cpu(int number) { return {Kind::cpu, number}; }
        bool isCPU() const { return kind == Kind::cpu; }
        bool operator==(const LaneID&) const = default;
    };

    // Throws StudioError when no session can be made. lanes: hardware sessions wanted (at least 1). The software
    // lanes are used only by an H.264 encoder at a constant quantiser.
    VideoEncoder(ExportCodec codec, int width, int height, double fps, ExportQuality quality, int lanes,
                 std::vector<std::shared_ptr<CPUEncoderLane>> cpuLanes, CPULaneAssignment assignment,
                 CompressionSessionFactory& factory = defaultFactory());
    // Waits for the work in flight and releases every session.
    ~VideoEncoder();
    VideoEncoder(const VideoEncoder&) = delete;
    VideoEncoder& operator=(const VideoEncoder&) = delete;

    // One frame, from the one producer, in index order without gaps; time is the index divided by the frame rate.
    // May block while the lanes are full.
    void encode(const PixelBuffer& buffer, int index, MediaTime pts, double time);
    // Raises the first recorded failure.
    void throwIfFailed();
    // Appends the finished samples that are next in order while the input takes them; willAppend sees each just
    // before. Answers how many samples next in order still wait.
    int drain(VideoSampleInput& input, const std::function<void(const VideoSample&)>& willAppend = {});
    // Returns when every accepted frame has been answered by its lane.
    void flush();
    // Stops the encoder; later calls throw CancellationError and late answers change nothing.
    void cancel();

    // Owner's callbacks, installed before the first frame. isCancelled is polled while the encoder waits;
    // cpuLanesAllowed is asked when a run could go to a software lane.
    void setIsCancelled(std::function<bool()> callback);
    void setCPULanesAllowed(std::function<bool()> callback);
    // Fault injection: a hardware submission treated as a dropped frame, and a sample that can't be moved onto
    // the shared format, by frame index and attempt.
    void setDropsFrame(std::function<bool(int index, int attempt)> callback);
    void setFailsRetag(std::function<bool(int index, int attempt)> callback);
    // How long a software-lane call may take before its lane is retired; 5 s unless a test shortens it.
    void setCallTimeout(std::chrono::milliseconds timeout);

    ExportCodec codec() const { return codec_; }
    const RateControl& rateControl() const { return rateControl_; }
    double keyFrameRun() const { return keyFrameRun_; }
    MediaTime frameDuration() const { return frameDuration_; }
    int hardwareLaneCount() const { return static_cast<int>(lanes_.size()); }
    int cpuLaneCount() const { return static_cast<int>(cpu_.size()); }
    int runQP() const { return runQP_; }
    // The format of frame 0's sample as delivered: the writer's format hint.
    std::shared_ptr<const VideoFormat> firstFormat() const;
    // The format shared by hardware and software samples, once built.
    std::shared_ptr<const VideoFormat> mergedFormat() const;
    H264EncodeStats runStats() const;
    // The most frames ever held at once.
    int peak() const;
    bool isCPULaneRetired(int number) const;

    static CompressionSessionFactory& defaultFactory();

private:
    struct Frame {
        PixelBuffer pixelBuffer;
        MediaTime pts;
        int run = 0;
        bool startsRun = false;
        LaneID lane;
        int attempt = 0;
        int drops = 0;
        std::int64_t seq = 0;
        bool forcedKey = false;
    };
    struct Lane;
    struct CPULane;
    using Result = std::variant<std::vector<VideoSample>, std::pair<bool, std::string>>;

    // Everything below runs with lock_ held unless it says otherwise.
    LaneID assign(int run);
    LaneID target();
    int leastBusyHardware() const;
    void submit(int index, bool keyFrame, bool holdsRoom);
    // On a lane's queue, without the lock.
    void runSubmission(int lane, int index, int attempt, bool keyFrame, bool holdsRoom, const PixelBuffer& buffer,
                       MediaTime pts);
    void output(int index, int attempt, int status, std::optional<VideoSample> sample);
    void handleDrop(Frame& frame, int index);
    void encodeAgain(int index);
    void encodeWithCPULanes(const PixelBuffer& buffer, int index, MediaTime pts, int run, bool startsRun);
    void startCall(int lane);
    void finishCall(int lane, std::int64_t id, Result result);
    VideoSample onSharedFormat(VideoSample sample, int index, int attempt);
    void retire(int lane, const std::string& reason);
    void recordFallback(const std::string& reason);
    bool cpuBusy() const;
    void checkFailures() const;

    const ExportCodec codec_;
    const std::string codecName_;
    RateControl rateControl_ = RateControl::quantizer(0);
    double keyFrameRun_ = 2;
    MediaTime frameDuration_;
    int runQP_ = 0;
    CPULaneAssignment assignment_;

    std::vector<std::unique_ptr<Lane>> lanes_;
    std::vector<std::unique_ptr<CPULane>> cpu_;
    std::unique_ptr<std::counting_semaphore<>> room_;
    // Watchdogs of software-lane calls, and the lanes' cancel() and abandon() after a retirement.
    std::unique_ptr<SerialQueue> utility_;

    // The producer's.
    int lastRun_ = -1;
    LaneID runLane_ = LaneID::hardware(0);

    mutable std::mutex lock_;
    int nextCPU_ = 0;
    std::map<int, VideoSample> pending_;
    std::map<int, Frame> held_;
    int peak_ = 0;
    std::int64_t nextSeq_ = 0;
    std::optional<int> lostFrame_;
    std::optional<int> unmovedFrame_;
    int nextToWrite_ = 0;
    int encodeError_ = 0;
    int submitError_ = 0;
    std::shared_ptr<const VideoFormat> firstFormat_;
    std::shared_ptr<const VideoFormat> merged_;
    std::shared_ptr<const H264RunRewriter> rewriter_;
    H264EncodeStats runStats_;
    bool cancelled_ = false;
    // Set while the encoder is being destroyed: queued work is skipped.
    bool closing_ = false;
    std::int64_t callsStarted_ = 0;
    std::int64_t callsEnded_ = 0;
    std::int64_t nextCallID_ = 0;
    bool cpuHeldBack_ = false;
    std::function<bool(int, int)> dropsFrame_;
    std::function<bool(int, int)> failsRetag_;
    std::function<bool()> isCancelled_;
    std::function<bool()> cpuLanesAllowed_;
    std::chrono::milliseconds callTimeout_{5000};
};

}  // namespace tavrin
