#include "Tavrin/Recording/MicrophoneLevelMonitor.h"

#include "TavrinCore/Platform/PulseRecordStream.h"

namespace tavrin {

MicrophoneLevelMonitor::MicrophoneLevelMonitor(const PermissionSystem& permissions) : permissions_(permissions) {}

MicrophoneLevelMonitor::~MicrophoneLevelMonitor() {
    stop();
}

void MicrophoneLevelMonitor::start(std::optional<std::string> deviceID) {
    if (permissions_.status(PermissionKind::microphone) != PermissionStatus::authorized) {
        return;
    }
    queue_.async([this, deviceID = std::move(deviceID)] {
        {
            std::lock_guard guard(mutex_);
            if (stream_ && !failed_ && deviceID_ == deviceID) {
                return;
            }
        }
        std::unique_ptr<PulseRecordStream> previous;
        {
            std::lock_guard guard(mutex_);
            previous = std::move(stream_);
            deviceID_ = deviceID;
            failed_ = false;
        }
        previous.reset();
        auto open = [this](std::optional<std::string> device) {
            PulseRecordStream::Settings settings;
            settings.device = std::move(device);
            settings.sampleRate = 48000;
            settings.channelCount = 1;
            settings.name = "Tavrin level";
            return std::make_unique<PulseRecordStream>(
                settings,
                [this](const float* samples, int frames, std::int64_t hostTimeNs) {
                    CaptureAudioBuffer buffer;
                    buffer.hostTimeNs = hostTimeNs;
                    buffer.data = samples;
                    buffer.frameCount = frames;
                    meter_.measure(buffer);
                },
                [this](const std::string&) {
                    std::lock_guard guard(mutex_);
                    failed_ = true;
                });
        };
        std::unique_ptr<PulseRecordStream> stream;
        try {
            stream = open(deviceID);
        } catch (const PulseError&) {
            // A source that is not there: the default one.
            if (deviceID) {
                try {
                    stream = open(std::nullopt);
                } catch (const PulseError&) {
                }
            }
        }
        std::lock_guard guard(mutex_);
        if (stream) {
            ++streamsOpened_;
        }
        stream_ = std::move(stream);
    });
}

void MicrophoneLevelMonitor::stop() {
    queue_.sync([this] {
        std::unique_ptr<PulseRecordStream> stream;
        {
            std::lock_guard guard(mutex_);
            stream = std::move(stream_);
            deviceID_.reset();
        }
    });
}

double MicrophoneLevelMonitor::level() const {
    if (!isRunning()) {
        return 0;
    }
    return meter_.level();
}

bool MicrophoneLevelMonitor::isRunning() const {
    std::lock_guard guard(mutex_);
    return stream_ != nullptr && !failed_;
}

int MicrophoneLevelMonitor::streamsOpened() const {
    std::lock_guard guard(mutex_);
    return streamsOpened_;
}

}  // namespace tavrin
