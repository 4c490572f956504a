#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "TavrinCore/Editor/AudioOutput.h"

namespace tavrin {

// Plays a player's sound on the PulseAudio server's default sink: a thread pulls 10 ms blocks and writes them to
// a playback stream, which paces the pulls. Made by `connect`, which gives none when no server answers; the
// player then plays silently.
class PulseAudioOutput final : public AudioOutput {
public:
    static std::shared_ptr<PulseAudioOutput> connect(const std::string& streamName = "Tavrin preview");
    ~PulseAudioOutput() override;

    void start(Pull pull) override;
    void stop() override;
    double latencySeconds() const override { return latencySeconds_.load(); }

    // Blocks written so far; for measurements.
    long long blocksWritten() const { return blocks_.load(); }

private:
    struct Stream;
    explicit PulseAudioOutput(std::unique_ptr<Stream> stream);

    std::unique_ptr<Stream> stream_;
    std::mutex lock_;
    std::jthread writer_;
    std::atomic<long long> blocks_{0};
    std::atomic<double> latencySeconds_{0};
};

}  // namespace tavrin
