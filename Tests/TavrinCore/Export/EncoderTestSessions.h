#pragma once

#include <deque>
#include <functional>
#include <mutex>

#include "TavrinCore/Export/CompressionSession.h"
#include "TavrinCore/Export/LibavSessionFactory.h"

namespace tavrin::testing {

// What a test does to the real libx264 / libx265 sessions of an encoder. Called from the lanes' threads.
struct SessionScript {
    bool supportsQP = true;
    // make() gives nothing once this many sessions were made.
    int sessionLimit = 100;
    // Runs before a lane's session takes a frame (to delay it or hold it back).
    std::function<void(int lane, int index)> beforeEncode;
    // Answers a session keeps back before it gives them, all given at completeFrames(); as encoders that lag.
    std::size_t heldAnswers = 0;
    // Turns the answer of a frame into "dropped" (no sample) when it says so.
    std::function<bool(int index)> dropsAnswer;
    // Told after a frame's answer went to the encoder.
    std::function<void(int lane, int index)> afterAnswer;
};

// The frame index of a presentation time of a test at `fps` frames per second.
inline int frameIndexAt(MediaTime pts, double fps) { return static_cast<int>(std::lround(pts.toSeconds() * fps)); }

class ScriptedSession : public CompressionSession {
public:
    ScriptedSession(std::unique_ptr<CompressionSession> real, const SessionScript& script, int lane, double fps)
        : real_(std::move(real)), script_(script), lane_(lane), fps_(fps) {}

    bool supportsBaseFrameQP() const override { return script_.supportsQP && real_->supportsBaseFrameQP(); }
    int prepare(const Properties& properties) override { return real_->prepare(properties); }

    int encode(const PixelBuffer& buffer, MediaTime pts, MediaTime duration, bool forceKeyFrame,
               OutputHandler handler) override {
        const int index = frameIndexAt(pts, fps_);
        if (script_.beforeEncode) {
            script_.beforeEncode(lane_, index);
        }
        return real_->encode(buffer, pts, duration, forceKeyFrame,
                             [this, index, handler = std::move(handler)](int status, std::optional<VideoSample> sample) {
                                 if (script_.dropsAnswer && script_.dropsAnswer(index)) {
                                     sample.reset();
                                 }
                                 held_.push_back([this, index, handler, status, sample = std::move(sample)] {
                                     handler(status, sample);
                                     if (script_.afterAnswer) {
                                         script_.afterAnswer(lane_, index);
                                     }
                                 });
                                 while (held_.size() > script_.heldAnswers) {
                                     auto next = std::move(held_.front());
                                     held_.pop_front();
                                     next();
                                 }
                             });
    }

    void completeFrames() override {
        real_->completeFrames();
        while (!held_.empty()) {
            auto next = std::move(held_.front());
            held_.pop_front();
            next();
        }
    }

private:
    std::unique_ptr<CompressionSession> real_;
    const SessionScript& script_;
    int lane_;
    double fps_;
    std::deque<std::function<void()>> held_;
};

class ScriptedFactory : public CompressionSessionFactory {
public:
    explicit ScriptedFactory(double fps = 30) : fps_(fps) {}

    std::unique_ptr<CompressionSession> make(ExportCodec codec, int width, int height,
                                             bool lowLatencyRateControl) override {
        if (made >= script.sessionLimit) {
            return nullptr;
        }
        auto real = real_.make(codec, width, height, lowLatencyRateControl);
        if (!real) {
            return nullptr;
        }
        return std::make_unique<ScriptedSession>(std::move(real), script, made++, fps_);
    }

    SessionScript script;
    int made = 0;

private:
    LibavSessionFactory real_{LibavSessionFactory::Options{.allowVAAPI = false}};
    double fps_;
};

}  // namespace tavrin::testing
