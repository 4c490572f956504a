#pragma once

#include <memory>

#include "Support/ChildProcess.h"
#include "Support/TemporaryDirectory.h"

namespace tavrin::testing {

// The test program's own PulseAudio daemon, started once on first use and shared by every test: a null sink
// "tone" (the default sink) on which a 440 Hz sine plays all the time, and a silent null source "quiet" (the
// default source). PULSE_SERVER of this process names it from then on.
class PulseDaemon {
public:
    static constexpr double toneHz = 440;

    // The daemon, or null after a failure to start it (which the first caller's test reports).
    static PulseDaemon* shared();

    pid_t pid() const { return daemon_->pid(); }

private:
    PulseDaemon() = default;
    void start();

    TemporaryDirectory folder_;
    std::unique_ptr<ChildProcess> daemon_;
};

}  // namespace tavrin::testing
