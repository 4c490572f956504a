#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>

namespace tavrin {

// The host clock players are timed against, in seconds. The system clock is monotonic; a manual clock moves only
// when a test moves it, and tells its listeners on the main thread each time.
class PlaybackClock {
public:
    virtual ~PlaybackClock() = default;
    virtual double nowSeconds() const = 0;
    // Manual clocks drive the players' time observers themselves; a system clock needs a timer.
    virtual bool isManual() const { return false; }
    // Called after the clock moved (manual clocks only).
    std::uint64_t addListener(std::function<void()> listener);
    void removeListener(std::uint64_t token);

protected:
    void tellListeners();

private:
    std::mutex lock_;
    std::map<std::uint64_t, std::function<void()>> listeners_;
    std::uint64_t next_ = 1;
};

class SystemPlaybackClock final : public PlaybackClock {
public:
    double nowSeconds() const override;
};

class ManualPlaybackClock final : public PlaybackClock {
public:
    double nowSeconds() const override;
    bool isManual() const override { return true; }
    // Moves the clock on by steps of at most `stepSeconds`, telling the listeners after each step.
    void advance(double seconds, double stepSeconds = 1.0 / 120);

private:
    mutable std::mutex timeLock_;
    double now_ = 1000;
};

}  // namespace tavrin
