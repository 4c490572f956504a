#pragma once

#include <cstdint>

namespace tavrin {

// The clocks of a take. Host time is CLOCK_MONOTONIC in nanoseconds: the clock every capture timestamp is on, and
// in milliseconds the "process time" of the recording metadata. Unix time is the wall clock in milliseconds since
// 1970-01-01 UTC.
class HostClock {
public:
    virtual ~HostClock() = default;

    virtual std::int64_t nowNs() const = 0;
    virtual double unixNowMs() const = 0;

    double nowMs() const { return static_cast<double>(nowNs()) / 1e6; }

    // The system's clocks.
    static const HostClock& system();
    // CLOCK_MONOTONIC read directly, for capture sources stamping their samples.
    static std::int64_t monotonicNowNs();
    // Sleeps until CLOCK_MONOTONIC shows the time.
    static void sleepUntilMonotonicNs(std::int64_t ns);
};

}  // namespace tavrin
