#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "TavrinCore/Capture/MicrophoneMeter.h"
#include "TavrinCore/Capture/Permissions.h"
#include "TavrinCore/Platform/SerialQueue.h"

namespace tavrin {

class PulseRecordStream;

// Meters one microphone without recording it: a PulseAudio record stream whose samples only feed a level.
// start() returns at once and does its work on the queue "mic.level"; stop() waits until the stream is gone.
class MicrophoneLevelMonitor {
public:
    explicit MicrophoneLevelMonitor(const PermissionSystem& permissions = PermissionSystem::live());
    ~MicrophoneLevelMonitor();
    MicrophoneLevelMonitor(const MicrophoneLevelMonitor&) = delete;
    MicrophoneLevelMonitor& operator=(const MicrophoneLevelMonitor&) = delete;

    // The source by name; none, or a name no source has, meters the default source. Does nothing without the
    // microphone permission, and nothing when already metering that device.
    void start(std::optional<std::string> deviceID);
    void stop();
    // 0...1: -50 dB and below read 0, 0 dB reads 1; 0 while stopped or without samples for 0.25 s.
    double level() const;
    bool isRunning() const;
    // How many times a stream was opened (for telling a restart from a kept stream).
    int streamsOpened() const;

private:
    Permissions permissions_;
    MicrophoneMeter meter_;
    mutable std::mutex mutex_;
    std::unique_ptr<PulseRecordStream> stream_;
    std::optional<std::string> deviceID_;
    bool failed_ = false;
    int streamsOpened_ = 0;
    SerialQueue queue_{"mic.level"};
};

}  // namespace tavrin
