#include "TavrinCore/Export/VideoEncoder.h"

#include <algorithm>
#include <cmath>
#include <thread>

#include "TavrinCore/Export/H264ParameterSets.h"
#include "TavrinCore/Export/H264StreamError.h"
#include "TavrinCore/Export/LibavSessionFactory.h"
#include "TavrinCore/Foundation/CancellationError.h"
#include "TavrinCore/Foundation/StudioError.h"
#include "TavrinCore/Platform/SerialQueue.h"

namespace tavrin {

namespace {

// Frames in flight per hardware lane, and queued or in a call per software lane.
constexpr std::ptrdiff_t hardwareRoom = 32;
constexpr std::ptrdiff_t cpuRoom = 8;
constexpr std::size_t callFrames = 8;
// Failed encodes of one frame before the export gives up on it.
constexpr int maxDrops = 3;

}  // namespace

struct VideoEncoder::Lane {
    std::unique_ptr<CompressionSession> session;
    std::unique_ptr<SerialQueue> queue;
    int inFlight = 0;
    int lastRun = -1;
};

struct VideoEncoder::CPULane {
    struct Call {
        std::int64_t id = 0;
        std::vector<int> frames;
    };

    std::shared_ptr<CPUEncoderLane> encoder;
    std::counting_semaphore<> room{cpuRoom};
    std::deque<int> queue;
    std::optional<Call> call;
    bool retired = false;
    // Runs the lane's calls, one at a time.
    std::unique_ptr<SerialQueue> calls;

    std::size_t backlog() const { return queue.size() + (call ? call->frames.size() : 0); }
};

CompressionSessionFactory& VideoEncoder::defaultFactory() { return LibavSessionFactory::shared(); }

VideoEncoder::VideoEncoder(ExportCodec codec, int width, int height, double fps, ExportQuality quality, int lanes,
                           std::vector<std::shared_ptr<CPUEncoderLane>> cpuLanes, CPULaneAssignment assignment,
                           CompressionSessionFactory& factory)
    : codec_(codec), codecName_(ExportCodecs::title(codec)), assignment_(assignment) {
    runQP_ = RateControl::openH264QP(quality, height);
    std::vector<std::unique_ptr<CompressionSession>> sessions;
    std::unique_ptr<CompressionSession> first = factory.make(codec, width, height, true);
    if (first && first->supportsBaseFrameQP()) {
        rateControl_ = RateControl::quantizer(ExportQualities::quantizer(quality));
        sessions.push_back(std::move(first));
        while (static_cast<int>(sessions.size()) < std::max(1, lanes)) {
            std::unique_ptr<CompressionSession> next = factory.make(codec, width, height, true);
            if (!next || !next->supportsBaseFrameQP()) {
                break;
            }
            sessions.push_back(std::move(next));
        }
    } else {
        first.reset();
        std::unique_ptr<CompressionSession> only = factory.make(codec, width, height, false);
        if (!only) {
            throw StudioError::render("no " + codecName_ + " encoder for " + std::to_string(width) + "\u00D7" +
                                      std::to_string(height));
        }
        rateControl_ = RateControl::bitrate(RateControl::bitrate(width, height, fps, quality));
        sessions.push_back(std::move(only));
    }
    keyFrameRun_ = rateControl_.keyFrameInterval(width, height);
    frameDuration_ = MediaTime::make(1, std::max<std::int64_t>(1, std::lround(fps)));

    CompressionSession::Properties properties;
    properties.expectedFrameRate = fps;
    properties.maxKeyFrameIntervalSeconds = 2 * keyFrameRun_;
    properties.sessionCount = static_cast<int>(sessions.size());
    if (rateControl_.kind() == RateControl::Kind::quantizer) {
        properties.quantizer = rateControl_.quantizerValue();
    } else {
        properties.averageBitRate = rateControl_.value();
    }
    for (std::size_t i = 0; i < sessions.size(); ++i) {
        auto lane = std::make_unique<Lane>();
        lane->session = std::move(sessions[i]);
        lane->session->prepare(properties);
        lane->queue = std::make_unique<SerialQueue>("export.encoder." + std::to_string(i));
        lanes_.push_back(std::move(lane));
    }
    if (codec == ExportCodec::h264 && rateControl_.kind() != RateControl::Kind::bitrate) {
        for (std::size_t i = 0; i < cpuLanes.size(); ++i) {
            auto lane = std::make_unique<CPULane>();
            lane->encoder = std::move(cpuLanes[i]);
            lane->calls = std::make_unique<SerialQueue>("export.cpu." + std::to_string(i));
            cpu_.push_back(std::move(lane));
        }
    }
    if (!cpu_.empty()) {
        utility_ = std::make_unique<SerialQueue>("export.watchdog");
    }
    room_ = std::make_unique<std::counting_semaphore<>>(hardwareRoom * static_cast<std::ptrdiff_t>(lanes_.size()));
}

VideoEncoder::~VideoEncoder() {
    {
        std::lock_guard lock(lock_);
        closing_ = true;
    }
    for (auto& lane : lanes_) {
        lane->queue.reset();
    }
    // The lanes' cancel() and abandon() still due run before the calls they end are waited for.
    utility_.reset();
    for (auto& lane : cpu_) {
        lane->calls.reset();
    }
}

void VideoEncoder::setIsCancelled(std::function<bool()> callback) { isCancelled_ = std::move(callback); }
void VideoEncoder::setCPULanesAllowed(std::function<bool()> callback) {
    std::lock_guard lock(lock_);
    cpuLanesAllowed_ = std::move(callback);
}
void VideoEncoder::setDropsFrame(std::function<bool(int, int)> callback) { dropsFrame_ = std::move(callback); }
void VideoEncoder::setFailsRetag(std::function<bool(int, int)> callback) {
    std::lock_guard lock(lock_);
    failsRetag_ = std::move(callback);
}
void VideoEncoder::setCallTimeout(std::chrono::milliseconds timeout) {
    std::lock_guard lock(lock_);
    callTimeout_ = timeout;
}

std::shared_ptr<const VideoFormat> VideoEncoder::firstFormat() const {
    std::lock_guard lock(lock_);
    return firstFormat_;
}

std::shared_ptr<const VideoFormat> VideoEncoder::mergedFormat() const {
    std::lock_guard lock(lock_);
    return merged_;
}

H264EncodeStats VideoEncoder::runStats() const {
    std::lock_guard lock(lock_);
    return runStats_;
}

int VideoEncoder::peak() const {
    std::lock_guard lock(lock_);
    return peak_;
}

bool VideoEncoder::isCPULaneRetired(int number) const {
    std::lock_guard lock(lock_);
    return cpu_.at(static_cast<std::size_t>(number))->retired;
}

// --- Frames in ---

void VideoEncoder::encode(const PixelBuffer& buffer, int index, MediaTime pts, double time) {
    throwIfFailed();
    const int run = static_cast<int>(std::floor(time / keyFrameRun_ + 1e-9));
    const bool startsRun = run != lastRun_;
    if (startsRun) {
        lastRun_ = run;
        std::lock_guard lock(lock_);
        runLane_ = assign(run);
    }
    if (!cpu_.empty()) {
        encodeWithCPULanes(buffer, index, pts, run, startsRun);
        return;
    }
    room_->acquire();
    std::lock_guard lock(lock_);
    held_[index] = Frame{buffer, pts, run, startsRun, runLane_};
    peak_ = std::max(peak_, static_cast<int>(held_.size()));
    submit(index, startsRun, true);
}

int VideoEncoder::leastBusyHardware() const {
    int best = 0;
    for (std::size_t i = 1; i < lanes_.size(); ++i) {
        if (lanes_[i]->inFlight < lanes_[static_cast<std::size_t>(best)]->inFlight) {
            best = static_cast<int>(i);
        }
    }
    return best;
}

VideoEncoder::LaneID VideoEncoder::assign(int run) {
    const LaneID hardware = LaneID::hardware(leastBusyHardware());
    std::vector<int> live;
    for (std::size_t i = 0; i < cpu_.size(); ++i) {
        if (!cpu_[i]->retired) {
            live.push_back(static_cast<int>(i));
        }
    }
    if (run < 1 || !rewriter_ || live.empty()) {
        ++runStats_.hardwareRuns;
        return hardware;
    }
    if (cpuHeldBack_ || (cpuLanesAllowed_ && !cpuLanesAllowed_())) {
        cpuHeldBack_ = true;
        ++runStats_.hardwareRuns;
        ++runStats_.heldBackRuns;
        return hardware;
    }
    if (assignment_ == CPULaneAssignment::cpuOnly) {
        const int lane = live[static_cast<std::size_t>(nextCPU_) % live.size()];
        ++nextCPU_;
        ++runStats_.cpuRuns;
        return LaneID::cpu(lane);
    }
    int best = live.front();
    for (const int lane : live) {
        if (cpu_[static_cast<std::size_t>(lane)]->backlog() < cpu_[static_cast<std::size_t>(best)]->backlog()) {
            best = lane;
        }
    }
    if (cpu_[static_cast<std::size_t>(best)]->backlog() <
        static_cast<std::size_t>(lanes_[static_cast<std::size_t>(hardware.number)]->inFlight)) {
        ++runStats_.cpuRuns;
        return LaneID::cpu(best);
    }
    ++runStats_.hardwareRuns;
    return hardware;
}

VideoEncoder::LaneID VideoEncoder::target() {
    if (runLane_.isCPU() && cpu_[static_cast<std::size_t>(runLane_.number)]->retired) {
        runLane_ = LaneID::hardware(leastBusyHardware());
    }
    return runLane_;
}

void VideoEncoder::submit(int index, bool keyFrame, bool holdsRoom) {
    const auto found = held_.find(index);
    if (found == held_.end() || found->second.lane.isCPU() || closing_) {
        return;
    }
    Frame& frame = found->second;
    frame.seq = nextSeq_++;
    frame.forcedKey = keyFrame;
    const int number = frame.lane.number;
    Lane& lane = *lanes_[static_cast<std::size_t>(number)];
    ++lane.inFlight;
    lane.lastRun = frame.run;
    lane.queue->async([this, number, index, attempt = frame.attempt, keyFrame, holdsRoom,
                       buffer = frame.pixelBuffer, pts = frame.pts] {
        runSubmission(number, index, attempt, keyFrame, holdsRoom, buffer, pts);
    });
}

void VideoEncoder::runSubmission(int number, int index, int attempt, bool keyFrame, bool holdsRoom,
                                 const PixelBuffer& buffer, MediaTime pts) {
    Lane& lane = *lanes_[static_cast<std::size_t>(number)];
    const auto returnRoom = [&] {
        if (holdsRoom) {
            room_->release();
        }
    };
    {
        // A frame handed out again, or given up, is not worth encoding: its answer would be ignored.
        std::lock_guard lock(lock_);
        const auto found = held_.find(index);
        if (closing_ || cancelled_ || found == held_.end() || found->second.attempt != attempt) {
            --lane.inFlight;
            returnRoom();
            return;
        }
    }
    if (dropsFrame_ && dropsFrame_(index, attempt)) {
        {
            std::lock_guard lock(lock_);
            --lane.inFlight;
            const auto found = held_.find(index);
            if (found != held_.end() && found->second.attempt == attempt) {
                handleDrop(found->second, index);
            }
        }
        returnRoom();
        return;
    }
    const int status = lane.session->encode(
        buffer, pts, frameDuration_, keyFrame,
        [this, number, index, attempt, holdsRoom](int answer, std::optional<VideoSample> sample) {
            {
                std::lock_guard lock(lock_);
                --lanes_[static_cast<std::size_t>(number)]->inFlight;
                output(index, attempt, answer, std::move(sample));
            }
            if (holdsRoom) {
                room_->release();
            }
        });
    if (status != 0) {
        {
            std::lock_guard lock(lock_);
            --lane.inFlight;
            submitError_ = status;
        }
        returnRoom();
    }
}

// --- Answers ---

void VideoEncoder::output(int index, int attempt, int status, std::optional<VideoSample> sample) {
    if (status != 0) {
        encodeError_ = status;
        return;
    }
    auto found = held_.find(index);
    if (found == held_.end() || found->second.attempt != attempt) {
        return;
    }
    if (!sample) {
        handleDrop(found->second, index);
        return;
    }
    if (!cpu_.empty()) {
        try {
            sample = onSharedFormat(std::move(*sample), index, attempt);
        } catch (const std::exception& error) {
            ++runStats_.retagFailures;
            recordFallback(std::string("retag: ") + error.what());
            found = held_.find(index);
            if (found == held_.end()) {
                return;
            }
            if (++found->second.drops > maxDrops) {
                if (!unmovedFrame_) {
                    unmovedFrame_ = index;
                }
            } else {
                encodeAgain(index);
            }
            return;
        }
    }
    if (index == 0 && !firstFormat_) {
        firstFormat_ = sample->format;
    }
    pending_[index] = std::move(*sample);
    held_.erase(index);
}

void VideoEncoder::handleDrop(Frame& frame, int index) {
    if (++frame.drops > maxDrops) {
        if (!lostFrame_) {
            lostFrame_ = index;
        }
        return;
    }
    encodeAgain(index);
}

void VideoEncoder::encodeAgain(int index) {
    const Frame& lost = held_.at(index);
    const LaneID lane = lost.lane;
    const std::int64_t seq = lost.seq;
    std::vector<std::pair<std::int64_t, int>> again;
    for (const auto& [frameIndex, frame] : held_) {
        if (frame.lane == lane && frame.seq >= seq) {
            again.emplace_back(frame.seq, frameIndex);
        }
    }
    std::sort(again.begin(), again.end());
    for (const auto& [frameSeq, frameIndex] : again) {
        Frame& frame = held_.at(frameIndex);
        ++frame.attempt;
        submit(frameIndex, frameIndex == index ? true : frame.forcedKey, false);
    }
}

// --- Samples out ---

void VideoEncoder::checkFailures() const {
    if (cancelled_) {
        throw CancellationError();
    }
    if (submitError_ != 0) {
        throw StudioError::render(codecName_ + " encode failed (" + std::to_string(submitError_) + ")");
    }
    if (encodeError_ != 0) {
        throw StudioError::render(codecName_ + " encoder error (" + std::to_string(encodeError_) + ")");
    }
    if (lostFrame_) {
        throw StudioError::render("the encoder dropped frame " + std::to_string(*lostFrame_));
    }
    if (unmovedFrame_) {
        throw StudioError::render("the encoder's parameter sets changed at frame " + std::to_string(*unmovedFrame_));
    }
}

void VideoEncoder::throwIfFailed() {
    std::lock_guard lock(lock_);
    checkFailures();
}

int VideoEncoder::drain(VideoSampleInput& input, const std::function<void(const VideoSample&)>& willAppend) {
    throwIfFailed();
    while (input.isReadyForMoreMediaData()) {
        VideoSample sample;
        {
            std::lock_guard lock(lock_);
            const auto found = pending_.find(nextToWrite_);
            if (found == pending_.end()) {
                break;
            }
            sample = std::move(found->second);
            pending_.erase(found);
            ++nextToWrite_;
        }
        if (willAppend) {
            willAppend(sample);
        }
        if (!input.append(sample)) {
            throw StudioError::render("writing " + codecName_ + " video failed");
        }
    }
    std::lock_guard lock(lock_);
    int waiting = 0;
    while (pending_.contains(nextToWrite_ + waiting)) {
        ++waiting;
    }
    return waiting;
}

bool VideoEncoder::cpuBusy() const {
    return std::any_of(cpu_.begin(), cpu_.end(), [](const auto& lane) { return !lane->queue.empty() || lane->call; });
}

void VideoEncoder::flush() {
    for (;;) {
        if (!cpu_.empty()) {
            for (;;) {
                {
                    std::lock_guard lock(lock_);
                    if (!cpuBusy()) {
                        break;
                    }
                }
                if (isCancelled_ && isCancelled_()) {
                    throw CancellationError();
                }
                throwIfFailed();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        for (auto& lane : lanes_) {
            lane->queue->sync([&] { lane->session->completeFrames(); });
        }
        throwIfFailed();
        std::lock_guard lock(lock_);
        const bool hardwareBusy =
            std::any_of(lanes_.begin(), lanes_.end(), [](const auto& lane) { return lane->inFlight > 0; });
        if (!hardwareBusy && !cpuBusy()) {
            break;
        }
    }
    if (!cpu_.empty()) {
        // Calls whose answers are no longer needed (after a retirement) may still be running.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        while (std::chrono::steady_clock::now() < deadline) {
            {
                std::lock_guard lock(lock_);
                if (callsEnded_ == callsStarted_) {
                    break;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
}

void VideoEncoder::cancel() {
    {
        std::lock_guard lock(lock_);
        cancelled_ = true;
        for (std::size_t n = 0; n < cpu_.size(); ++n) {
            CPULane& lane = *cpu_[n];
            lane.retired = true;
            lane.call.reset();
            lane.queue.clear();
            for (const auto& [index, frame] : held_) {
                if (frame.lane == LaneID::cpu(static_cast<int>(n))) {
                    lane.room.release();
                }
            }
        }
        held_.clear();
        pending_.clear();
    }
    for (auto& lane : cpu_) {
        lane->encoder->cancel();
    }
}

// --- Software lanes ---

void VideoEncoder::encodeWithCPULanes(const PixelBuffer& buffer, int index, MediaTime pts, int run, bool startsRun) {
    LaneID wanted;
    {
        std::lock_guard lock(lock_);
        wanted = target();
    }
    std::counting_semaphore<>& room =
        wanted.isCPU() ? cpu_[static_cast<std::size_t>(wanted.number)]->room : *room_;
    while (!room.try_acquire_for(std::chrono::milliseconds(50))) {
        if (isCancelled_ && isCancelled_()) {
            throw CancellationError();
        }
        std::lock_guard lock(lock_);
        if (cancelled_) {
            throw CancellationError();
        }
    }
    std::lock_guard lock(lock_);
    if (cancelled_) {
        room.release();
        throw CancellationError();
    }
    const LaneID lane = target();
    bool holdsRoom = true;
    if (lane != wanted) {
        // The software lane was retired while the producer waited.
        room.release();
        holdsRoom = false;
    }
    held_[index] = Frame{buffer, pts, run, startsRun, lane};
    peak_ = std::max(peak_, static_cast<int>(held_.size()));
    if (!lane.isCPU()) {
        const bool keyFrame = startsRun || lanes_[static_cast<std::size_t>(lane.number)]->lastRun != run;
        submit(index, keyFrame, holdsRoom);
        return;
    }
    cpu_[static_cast<std::size_t>(lane.number)]->queue.push_back(index);
    startCall(lane.number);
}

void VideoEncoder::startCall(int number) {
    CPULane& lane = *cpu_[static_cast<std::size_t>(number)];
    if (lane.retired || cancelled_ || closing_ || lane.call || lane.queue.empty() || !rewriter_ || !merged_) {
        return;
    }
    const auto first = held_.find(lane.queue.front());
    if (first == held_.end()) {
        return;
    }
    const int run = first->second.run;
    const bool startsRun = first->second.startsRun;
    std::vector<int> batch;
    std::vector<PixelBuffer> buffers;
    std::vector<MediaTime> times;
    while (batch.size() < callFrames && !lane.queue.empty()) {
        const auto frame = held_.find(lane.queue.front());
        if (frame == held_.end() || frame->second.run != run) {
            break;
        }
        batch.push_back(frame->first);
        buffers.push_back(frame->second.pixelBuffer);
        times.push_back(frame->second.pts);
        lane.queue.pop_front();
    }
    const std::int64_t id = ++nextCallID_;
    lane.call = CPULane::Call{id, std::move(batch)};
    ++callsStarted_;
    lane.calls->async([this, number, id, encoder = lane.encoder, rewriter = rewriter_, format = merged_,
                       duration = frameDuration_, qp = runQP_, buffers = std::move(buffers),
                       times = std::move(times), startsRun] {
        Result result;
        try {
            const std::vector<std::uint8_t> stream = encoder->encodeRun(buffers, startsRun, qp);
            result = rewriter->sampleBuffers(stream, times, duration, startsRun, format);
        } catch (const H264StreamError& error) {
            result = std::pair{true, std::string(error.what())};
        } catch (const std::exception& error) {
            result = std::pair{false, std::string(error.what())};
        } catch (...) {
            result = std::pair{false, std::string("unknown error")};
        }
        std::lock_guard lock(lock_);
        finishCall(number, id, std::move(result));
    });
    utility_->asyncAfter(callTimeout_, [this, number, id] {
        std::lock_guard lock(lock_);
        const CPULane& watched = *cpu_[static_cast<std::size_t>(number)];
        if (!closing_ && watched.call && watched.call->id == id) {
            retire(number, "timeout");
        }
    });
}

void VideoEncoder::finishCall(int number, std::int64_t id, Result result) {
    ++callsEnded_;
    CPULane& lane = *cpu_[static_cast<std::size_t>(number)];
    if (!lane.call || lane.call->id != id || lane.retired || cancelled_ || closing_) {
        return;
    }
    if (const auto* error = std::get_if<std::pair<bool, std::string>>(&result)) {
        retire(number, (error->first ? "rejected: " : "error: ") + error->second);
        return;
    }
    std::vector<VideoSample>& samples = std::get<std::vector<VideoSample>>(result);
    const std::vector<int> frames = std::move(lane.call->frames);
    lane.call.reset();
    for (std::size_t i = 0; i < frames.size(); ++i) {
        pending_[frames[i]] = std::move(samples[i]);
        held_.erase(frames[i]);
        lane.room.release();
    }
    startCall(number);
}

VideoSample VideoEncoder::onSharedFormat(VideoSample sample, int index, int attempt) {
    if (index == 0 && !merged_ && !cpu_.front()->retired && sample.format) {
        const CPUEncoderLane::ParameterSets reference = cpu_.front()->encoder->parameterSets();
        try {
            auto merged = H264ParameterSets::merged(*sample.format, reference.sps, reference.pps);
            rewriter_ = std::make_shared<const H264RunRewriter>(reference.sps, reference.pps);
            merged_ = std::move(merged);
        } catch (const std::exception& error) {
            for (std::size_t n = 0; n < cpu_.size(); ++n) {
                retire(static_cast<int>(n), std::string("format: ") + error.what());
            }
        }
        if (merged_) {
            for (std::size_t n = 1; n < cpu_.size(); ++n) {
                if (!cpu_[n]->retired && cpu_[n]->encoder->parameterSets() != reference) {
                    retire(static_cast<int>(n), "format: lane " + std::to_string(n) + " has other parameter sets");
                }
            }
        }
    }
    if (!merged_) {
        return sample;
    }
    if (failsRetag_ && failsRetag_(index, attempt)) {
        throw H264StreamError::unsupportedShape("hardware parameter sets changed since the format was merged");
    }
    return H264ParameterSets::retagged(sample, merged_);
}

void VideoEncoder::recordFallback(const std::string& reason) {
    if (!runStats_.fallbackReason) {
        runStats_.fallbackReason = reason;
    }
}

void VideoEncoder::retire(int number, const std::string& reason) {
    CPULane& lane = *cpu_[static_cast<std::size_t>(number)];
    if (lane.retired) {
        return;
    }
    lane.retired = true;
    lane.call.reset();
    lane.queue.clear();
    ++runStats_.fallbacks;
    recordFallback(reason);
    std::vector<int> frames;
    for (const auto& [index, frame] : held_) {
        if (frame.lane == LaneID::cpu(number)) {
            frames.push_back(index);
        }
    }
    const int hardware = leastBusyHardware();
    for (std::size_t i = 0; i < frames.size(); ++i) {
        Frame& frame = held_.at(frames[i]);
        frame.lane = LaneID::hardware(hardware);
        ++frame.attempt;
        submit(frames[i], i == 0 ? true : frame.startsRun, false);
        lane.room.release();
    }
    if (closing_) {
        return;
    }
    utility_->async([encoder = lane.encoder, timedOut = reason == "timeout"] {
        if (timedOut) {
            encoder->abandon();
        } else {
            encoder->cancel();
        }
    });
}

}  // namespace tavrin
