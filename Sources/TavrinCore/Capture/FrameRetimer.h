#pragma once

#include <cstdint>
#include <optional>

namespace tavrin {

// Decides frame by frame whether a capture device's own timestamps can be trusted, or the host arrival time must
// be used instead, and drops frames whose time would not move forward. Times are host nanoseconds. Once on the
// host clock, a retimer stays there; the times it hands out only ever increase.
class FrameRetimer {
public:
    // The largest difference between a frame's time and its arrival that is accepted: 0.1 s.
    static constexpr std::int64_t toleranceNs = 100'000'000;

    // Cameras use the arrival time from the first frame on; connected devices start on their own times.
    explicit FrameRetimer(bool alwaysHostClock) : alwaysHostClock_(alwaysHostClock) {}

    // The time to give a frame stamped `frameNs` (absent when the device gave no usable time) that arrived at
    // `arrivalNs`; nothing when the frame is to be dropped.
    std::optional<std::int64_t> time(std::optional<std::int64_t> frameNs, std::int64_t arrivalNs);

    bool usesHostClock() const { return usesHostClock_; }

private:
    bool alwaysHostClock_;
    bool usesHostClock_ = false;
    std::optional<std::int64_t> last_;
};

}  // namespace tavrin
