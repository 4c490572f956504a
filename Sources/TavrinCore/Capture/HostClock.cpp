#include "TavrinCore/Capture/HostClock.h"

#include <time.h>

namespace tavrin {

namespace {

std::int64_t read(clockid_t clock) {
    timespec now{};
    ::clock_gettime(clock, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

class SystemClock final : public HostClock {
public:
    std::int64_t nowNs() const override { return read(CLOCK_MONOTONIC); }
    double unixNowMs() const override { return static_cast<double>(read(CLOCK_REALTIME)) / 1e6; }
};

}  // namespace

const HostClock& HostClock::system() {
    static const SystemClock clock;
    return clock;
}

std::int64_t HostClock::monotonicNowNs() {
    return read(CLOCK_MONOTONIC);
}

void HostClock::sleepUntilMonotonicNs(std::int64_t ns) {
    const timespec at{static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
    ::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr);
}

}  // namespace tavrin
