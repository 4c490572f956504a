#pragma once

#include <optional>
#include <string>

namespace tavrin {

// The time recorded so far in a take, counted in segments of wall-clock time between pauses. Times are
// milliseconds on a clock the owner chooses; the result is in seconds.
class TakeClock {
public:
    // No time recorded and no segment running: a capture is starting, or the take has ended.
    void reset();
    // The recorder has started: the first segment runs from now.
    void begin(double nowMs);
    // Adds the running segment to the time before the pause and stops counting.
    void pause(double nowMs);
    void resume(double nowMs);

    double elapsedSeconds(double nowMs) const;
    double elapsedBeforePause() const { return elapsedBeforePause_; }
    const std::optional<double>& segmentStartMs() const { return segmentStartMs_; }
    bool isSegmentRunning() const { return segmentStartMs_.has_value(); }

    bool operator==(const TakeClock&) const = default;

    // The clock text of the seconds (truncated): "9:59", "10:00", "1:00:00", "10:00:00".
    static std::string format(double seconds);

private:
    double elapsedBeforePause_ = 0;
    std::optional<double> segmentStartMs_;
};

}  // namespace tavrin
