#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "TavrinCore/Capture/CaptureBackend.h"
#include "TavrinCore/Capture/CaptureSource.h"
#include "TavrinCore/Capture/ChannelSettings.h"
#include "TavrinCore/Capture/HLSSegmentWriter.h"
#include "TavrinCore/Capture/HostClock.h"
#include "TavrinCore/Capture/MicrophoneMeter.h"
#include "TavrinCore/Capture/ScreenRecorderOptions.h"
#include "TavrinCore/Capture/StreamConfiguration.h"
#include "TavrinCore/Capture/TakeInputLog.h"
#include "TavrinCore/Capture/TakeMetadata.h"
#include "TavrinCore/Foundation/StudioError.h"
#include "TavrinCore/Model/RecordingMetadata.h"
#include "TavrinCore/Platform/SerialQueue.h"

namespace tavrin {

// Records one take of the screen, with the microphone and the system's audio, into a new project package.
// Every channel is written as HLS segments (HLSSegmentWriter) on one time line: its zero is the take's first
// complete screen frame, and paused spans are cut out of every channel alike. While the take runs, checkpoints
// rewrite recording/metadata.json with the state "recording", so that RecordingRecovery can complete a take
// that was cut off; stop() completes it into an openable project, cancel() removes it. A recorder records one
// take only.
class ScreenRecorder final : public CaptureOutput {
public:
    using Options = ScreenRecorderOptions;
    // Told when the take can't go on: a source stopped with an error, a channel could not be written, or the
    // disk is nearly full. The owner then stops the take, from its own thread: the handler runs on a capture or
    // writer thread, which stop() waits for.
    using ErrorHandler = std::function<void(const StudioError& error)>;

    static constexpr double segmentSeconds = 2;
    static constexpr double finishTimeoutSeconds = 15;
    static constexpr double minimumAreaSide = 2;
    // A camera is looked for this many times, this long apart, before the take fails without it.
    static constexpr int cameraLookups = 12;
    static constexpr std::chrono::milliseconds cameraLookupInterval{250};
    // So is a connected device, before a device take fails.
    static constexpr int deviceLookups = 12;

    struct Environment {
        const HostClock* clock = &HostClock::system();
        // The take's input logger; without one the backend's is used, and without that the input logs are
        // written empty.
        TakeInputLog* inputLog = nullptr;
    };

    explicit ScreenRecorder(CaptureBackend& backend) : ScreenRecorder(backend, Environment{}) {}
    ScreenRecorder(CaptureBackend& backend, Environment environment);
    // Halts a take that is still running; its package stays.
    ~ScreenRecorder() override;
    ScreenRecorder(const ScreenRecorder&) = delete;
    ScreenRecorder& operator=(const ScreenRecorder&) = delete;

    void setOnError(ErrorHandler handler);

    // Makes the package in the projects folder, opens the channel writers and starts the sources; returns once
    // every source runs. Throws the first failure (StudioError capture for a take that can't be set up, such as
    // too little free disk space, or the backend's, sources' and file system's errors); what was made by then
    // stays until cancel().
    void start(const Options& options, const std::filesystem::path& projectsFolder);
    // Pauses the running take: samples are dropped until resume(), and the span is cut out of every channel.
    void pause();
    void resume();
    // Ends the take and makes its project; gives the package. Throws StudioError capture "not recording" without
    // a take, and "no video arrived from the screen" for a take that never received a complete frame (its
    // package is removed); passes on a failure to write the metadata or the project files (the package stays).
    std::filesystem::path stop();
    // Ends the take and removes its package. Never throws.
    void cancel();
    // Queues a rewrite of the metadata with the state "recording" and returns at once. Nothing is written
    // before the first frame or once the take has ended.
    void checkpoint();

    std::optional<std::filesystem::path> projectPath() const;
    bool isRecording() const { return isRecording_.load(); }
    bool isPaused() const { return isPaused_.load(); }
    std::optional<std::uint32_t> recordedDisplayID() const;
    // The level (0...1) of the microphone samples the take records.
    double microphoneLevel() const { return micMeter_.level(); }
    // The recording time of a frame written now, in ms; absent while paused and before the first frame.
    std::optional<double> takeRecordingMs() const;

    // The connected device a device take records; absent for other takes.
    std::optional<std::string> recordedDeviceID() const;

    // The channel writers; null for a channel the take does not record. A device take makes its picture's
    // channel with the device's first frame.
    const HLSSegmentWriter* videoWriter() const;
    const HLSSegmentWriter* microphoneWriter() const { return mic_.get(); }
    const HLSSegmentWriter* systemAudioWriter() const { return system_.get(); }
    const HLSSegmentWriter* deviceAudioWriter() const { return deviceAudio_.get(); }
    // Made with the camera's first written frame.
    const HLSSegmentWriter* cameraWriter() const;

    // The encoder settings of a video channel: the first candidate an encoder opens with.
    static VideoSettings videoSettings(int width, int height, int fps);
    // The package for a take named `name` (or "Recording") at a local date and time, in the folder: its name is
    // made safe for a file name and followed by the date ("yyyy-MM-dd HH:mm:ss"), then " 2", " 3", ... while a
    // package of that name exists. Creates nothing.
    static std::filesystem::path packagePath(const std::optional<std::string>& name, const std::string& date,
                                             const std::filesystem::path& folder);

    // Samples of the capture sources.
    void captureDidOutputVideo(const CaptureVideoFrame& frame) override;
    void captureDidOutputAudio(CaptureOutputType type, const CaptureAudioBuffer& buffer) override;
    void captureDidStop(const std::string& reason) override;

private:
    static constexpr std::int64_t noTime = INT64_MIN;

    std::filesystem::path makePackage(const std::optional<std::string>& name, const std::filesystem::path& folder);
    // The paused total for a sample captured at the time, or absent when the pause gate drops it.
    std::optional<std::int64_t> passPauseGate(std::int64_t hostTimeNs) const;
    void halt();
    void writeMetadata(const std::filesystem::path& package, double endMs, std::string_view state);
    double startUptimeMs() const;
    void report(const StudioError& error);
    // Opens the channel's encoder ahead of the first sample; its failures and full disks end the take.
    void watchChannel(HLSSegmentWriter& writer);
    void checkDiskSpace();
    // Finds and opens the take's camera; throws "camera not found" after the lookups.
    void startCamera(const Options& options, const std::filesystem::path& channels);
    void handleCamera(const CaptureVideoFrame& frame, const std::filesystem::path& channels);
    // A take of a connected device's screen with the sound it sends, the microphone and the camera.
    void startExternalDevice(const std::string& id, const Options& options,
                             const std::filesystem::path& projectsFolder);
    void handleDeviceVideo(const CaptureVideoFrame& frame, const std::filesystem::path& channels);

    CaptureBackend& backend_;
    const HostClock& clock_;
    TakeInputLog* inputLog_;
    std::unique_ptr<TakeInputLog> ownInputLog_;
    // Applications takes only.
    std::unique_ptr<TakeWindowSampler> windowSampler_;

    // Serialises start, stop and cancel.
    std::mutex controlMutex_;
    mutable std::mutex packageMutex_;
    std::optional<std::filesystem::path> projectPath_;
    std::optional<Options> options_;
    std::atomic<bool> isRecording_{false};
    std::atomic<bool> isPaused_{false};
    // Samples are routed only between the start of the sources and the halt.
    std::atomic<bool> accepting_{false};
    std::mutex errorMutex_;
    ErrorHandler onError_;
    std::atomic<bool> failureReported_{false};
    std::atomic<bool> diskSpaceReported_{false};
    bool inputLogStarted_ = false;

    Bounds bounds_;
    double scale_ = 1;
    std::optional<std::uint32_t> displayID_;
    std::vector<std::uint32_t> excludedWindowIDs_;

    // The picture's channel; a device take makes it from the device's thread, under deviceMutex_.
    mutable std::mutex deviceMutex_;
    std::unique_ptr<HLSSegmentWriter> video_;
    std::unique_ptr<HLSSegmentWriter> mic_;
    MicrophoneMeter micMeter_;
    std::unique_ptr<HLSSegmentWriter> system_;
    std::unique_ptr<CaptureSource> screenSource_;
    std::unique_ptr<CaptureSource> microphoneSource_;
    std::unique_ptr<CaptureSource> systemAudioSource_;

    // A device take: the device's picture and sound, and the sound's channel.
    std::optional<std::string> externalDeviceID_;
    std::unique_ptr<CaptureDeviceSource> deviceSource_;
    std::unique_ptr<CaptureSource> deviceAudioSource_;
    std::unique_ptr<HLSSegmentWriter> deviceAudio_;

    // The camera: its source, and the channel made from its first written frame. The camera's thread writes
    // these; cameraMutex_ guards them for the readers of the metadata.
    std::unique_ptr<CaptureDeviceSource> cameraSource_;
    mutable std::mutex cameraMutex_;
    std::unique_ptr<HLSSegmentWriter> camera_;
    std::optional<TakeMetadata::Camera> cameraMetadata_;
    std::optional<double> cameraFirstMs_;
    int cameraFPS_ = 30;
    std::int64_t cameraFrames_ = 0;

    // The host time of the take's first complete screen frame; written once, by the thread of the screen.
    std::atomic<std::int64_t> origin_{noTime};

    // Guards the pause state below.
    mutable std::mutex pauseMutex_;
    std::optional<std::int64_t> pausedAtNs_;
    std::int64_t resumedAtNs_ = 0;
    std::int64_t pausedTotalNs_ = 0;
    std::optional<std::int64_t> sharedOriginNs_;

    // Every write of the metadata and the input logs; made last, so that it goes first.
    std::unique_ptr<SerialQueue> metadataQueue_;
};

}  // namespace tavrin
