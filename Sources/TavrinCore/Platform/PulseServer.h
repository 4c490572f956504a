#pragma once

#include <chrono>

namespace tavrin {

// Whether a PulseAudio server (or PipeWire's PulseAudio service) takes a client: reachable, refusing this
// process, or not there at all.
enum class PulseReach { reachable, refused, absent };

struct PulseServer {
    // Connects once without starting a server, within the deadline.
    static PulseReach probe(std::chrono::milliseconds deadline = std::chrono::seconds(2));
};

}  // namespace tavrin
