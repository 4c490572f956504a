#pragma once

#include <cmath>
#include <cstddef>
#include <vector>

#include "TavrinCore/Model/AnimationsConfig.h"
#include "TavrinCore/Motion/ExactSpring.h"

namespace tavrin {

// A motion lane prebuilt as one frame per output frame (frame i at i × 1000 ÷ fps ms) and read back by
// interpolating two neighbouring frames.
namespace FrameTable {

// ceil(durationMs ÷ 1000 × fps) + 1 frames, at least 1. A duration that is not a finite positive number counts
// as 0; a frame rate that is not, as a table of one frame.
inline std::size_t frameCount(double durationMs, double fps) {
    if (!(std::isfinite(fps) && fps > 0) || !(std::isfinite(durationMs) && durationMs > 0)) {
        return 1;
    }
    return static_cast<std::size_t>(std::ceil(durationMs / 1000 * fps)) + 1;
}

// The frame at an output time: frame i, or frames i and i + 1 interpolated with Frame::lerp; frame 0 before
// the start (and for a time that is not a number), the last frame at and after the end. Allocates nothing.
template <class Frame>
Frame frameAt(const std::vector<Frame>& frames, double fps, double playbackMs) {
    const double time = playbackMs > 0 ? playbackMs : 0;
    const double b = std::isfinite(fps) && fps > 0 ? time / 1000 * fps : 0;
    const double i = std::floor(b);
    if (i < static_cast<double>(frames.size()) - 1) {
        const auto index = static_cast<std::size_t>(i);
        const double f = b - i;
        return f != 0 ? frames[index].lerp(frames[index + 1], f) : frames[index];
    }
    return frames.back();
}

// Simulates a lane once: one spring path per channel, advanced from output frame to output frame. targetsAt(t)
// gives the channels' `values` and `springs` at output time t; frameOf(spring, targets) makes the frame stored
// for t. A frame shows where the springs are at its time, moving toward the targets of the previous frame with
// the springs chosen then, except that the step after the first frame always uses the timeline spring.
template <class Frame, class TargetsAt, class FrameOf>
std::vector<Frame> simulate(double durationMs, double fps, TargetsAt targetsAt, FrameOf frameOf) {
    const std::size_t count = frameCount(durationMs, fps);
    std::vector<Frame> frames;
    frames.reserve(count);
    const auto first = targetsAt(0.0);
    ExactSpring spring(first.values, first.springs, 0);
    frames.push_back(frameOf(spring, first));
    for (std::size_t i = 1; i < count; ++i) {
        const double t = static_cast<double>(i) * 1000 / fps;
        spring.advanceTo(t);
        const auto next = targetsAt(t);
        spring.setTargets(next.values);
        for (std::size_t c = 0; c < spring.paths.size(); ++c) {
            spring.setConfig(i == 1 ? SpringConfig::timelineDefault() : next.springs[c], c);
        }
        frames.push_back(frameOf(spring, next));
    }
    return frames;
}

}  // namespace FrameTable

}  // namespace tavrin
