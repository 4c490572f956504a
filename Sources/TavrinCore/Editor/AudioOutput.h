#pragma once

#include <functional>

namespace tavrin {

// Where a player's sound goes: the output asks for blocks of interleaved stereo float samples at 48 kHz from a
// thread of its own, from start() until stop() has returned.
class AudioOutput {
public:
    using Pull = std::function<void(float* out, int frames)>;

    virtual ~AudioOutput() = default;
    virtual void start(Pull pull) = 0;
    virtual void stop() = 0;
    // How long a sample written now takes to be heard.
    virtual double latencySeconds() const { return 0; }
};

}  // namespace tavrin
