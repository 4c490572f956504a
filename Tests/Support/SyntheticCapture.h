#pragma once

#include <sys/statvfs.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "TavrinCore/Capture/CaptureBackend.h"
#include "TavrinCore/Capture/CaptureSource.h"
#include "TavrinCore/Capture/HostClock.h"

namespace tavrin::testing {

// A host clock that shows what the test sets.
class ManualClock final : public HostClock {
public:
    explicit ManualClock(std::int64_t startNs) : nowNs_(startNs) {}
    std::int64_t nowNs() const override { return nowNs_.load(); }
    // The wall clock runs with the host clock, from 2024-03-01 12:00:00 UTC at host time 0.
    double unixNowMs() const override { return 1'709'294'400'000.0 + static_cast<double>(nowNs_.load()) / 1e6; }
    void set(std::int64_t ns) { nowNs_ = ns; }

private:
    std::atomic<std::int64_t> nowNs_;
};

// Pictures that carry their index (as frameIndexOf reads it), in NV12, YUV420P or BGRA.
class IndexPictures {
public:
    IndexPictures(int width, int height, CapturePixelFormat format = CapturePixelFormat::nv12);

    // The picture of an index, lent until the next call.
    CaptureVideoFrame frame(int index, std::int64_t hostTimeNs,
                            std::optional<CaptureFrameStatus> status = CaptureFrameStatus::complete);

private:
    int width_;
    int height_;
    CapturePixelFormat format_;
    std::vector<std::uint8_t> planes_[3];
    std::vector<std::uint8_t> luma_;
};

// A tone that sounds for the first `onSeconds` of every second after `startNs` (a host time), as interleaved
// float samples at 48 kHz.
struct ToneBursts {
    std::int64_t startNs = 0;
    double hz = 440;
    double amplitude = 0.5;
    double onSeconds = 0.3;
    int channelCount = 1;

    // `frames` sample frames from a host time; the buffer lends `samples`.
    CaptureAudioBuffer buffer(std::int64_t hostTimeNs, int frames, std::vector<float>& samples) const;
};

// A source the test drives: it delivers what the test hands it, on the test's thread.
class ScriptedSource final : public CaptureSource {
public:
    void start(CaptureOutput& output) override;
    void stop() override;

    bool isRunning() const { return output_ != nullptr; }
    void deliver(const CaptureVideoFrame& frame);
    void deliver(CaptureOutputType type, const CaptureAudioBuffer& buffer);
    void stopWithError(const std::string& reason);

private:
    std::mutex mutex_;
    CaptureOutput* output_ = nullptr;
};

// A live source on CLOCK_MONOTONIC: from its start it delivers, on a thread of its own and in real time, index
// pictures at the frame rate and, when asked, a continuous tone in 10 ms buffers as the microphone.
class LiveSyntheticSource final : public CaptureSource {
public:
    LiveSyntheticSource(int width, int height, int framesPerSecond, bool withMicrophone);
    ~LiveSyntheticSource() override;

    void start(CaptureOutput& output) override;
    void stop() override;
    // Called on the source's thread after each delivered picture with the number delivered so far.
    void onFrameDelivered(std::function<void(int)> callback) { onFrame_ = std::move(callback); }

private:
    void run(CaptureOutput& output);

    int width_;
    int height_;
    int framesPerSecond_;
    bool withMicrophone_;
    std::function<void(int)> onFrame_;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

// A live tone on CLOCK_MONOTONIC in 10 ms buffers of the given type and channel count, on a thread of its own.
class LiveToneSource final : public CaptureSource {
public:
    LiveToneSource(CaptureOutputType type, int channelCount) : type_(type), channelCount_(channelCount) {}
    ~LiveToneSource() override;

    void start(CaptureOutput& output) override;
    void stop() override;

private:
    CaptureOutputType type_;
    int channelCount_;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

// A volume with plenty of free space (about 4 TB), for DiskSpace::ScopedVolumeStats.
int plentyOfFreeSpace(const char* path, struct statvfs* stats);

// A backend that resolves every target to a fixed area and hands out the given sources.
class SyntheticBackend final : public CaptureBackend {
public:
    CaptureArea area;
    std::unique_ptr<CaptureSource> screen;
    std::unique_ptr<CaptureSource> microphone;
    std::unique_ptr<CaptureSource> systemAudio;
    // The cameras by identifier: movies read as a camera delivers them, from the given lookup on (0: the first).
    std::map<std::string, std::filesystem::path> cameraMovies;
    int cameraAppearsAtLookup = 0;
    int cameraLookups = 0;
    // The connected devices by identifier: movies read as a device sends its screen, with a stereo tone as its
    // sound when `deviceSound` is set.
    std::map<std::string, std::filesystem::path> deviceMovies;
    std::string deviceName = "Test Phone";
    bool deviceSound = true;
    int deviceLookups = 0;
    // What the recorder asked for.
    std::vector<StreamConfiguration> configurations;
    std::vector<CaptureExclusions> exclusions;

    CaptureArea resolve(const CaptureTarget& target, const CaptureExclusions& exclusions,
                        double minimumAreaSide) override;
    std::unique_ptr<CaptureSource> makeScreenSource(const CaptureArea& area,
                                                    const StreamConfiguration& configuration) override;
    std::unique_ptr<CaptureSource> makeMicrophoneSource(const StreamConfiguration& configuration) override;
    std::unique_ptr<CaptureSource> makeSystemAudioSource(const SystemAudio& systemAudio,
                                                         const CaptureArea& area) override;
    std::unique_ptr<CaptureDeviceSource> findCamera(const std::string& deviceID, int maxHeight) override;
    std::optional<ExternalDevice> findExternalDevice(const std::string& deviceID) override;
};

}  // namespace tavrin::testing
