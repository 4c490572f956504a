#include "TavrinCore/Capture/ScreenRecorder.h"

#include <time.h>

#include <algorithm>
#include <cmath>
#include <system_error>
#include <thread>

#include "TavrinCore/Capture/CaptureLog.h"
#include "TavrinCore/Capture/ChannelVideoEncoder.h"
#include "TavrinCore/Capture/DiskSpace.h"
#include "TavrinCore/Capture/TakeMetadata.h"
#include "TavrinCore/Model/ProjectDocument.h"
#include "TavrinCore/Model/ProjectFormat.h"
#include "TavrinCore/Platform/FileSystem.h"

namespace fs = std::filesystem;

namespace tavrin {

namespace {

constexpr std::string_view defaultName = "Recording";
// Room kept after a given name for the date and a number that tells packages of one second apart.
constexpr std::size_t nameSuffixBytes = 1 + 19 + 8;

// The local date and time of a wall-clock time, "yyyy-MM-dd HH:mm:ss".
std::string localDate(double unixMs) {
    const auto seconds = static_cast<time_t>(std::floor(unixMs / 1000));
    tm local{};
    ::localtime_r(&seconds, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

}  // namespace

ScreenRecorder::ScreenRecorder(CaptureBackend& backend, Environment environment)
    : backend_(backend),
      clock_(environment.clock != nullptr ? *environment.clock : HostClock::system()),
      inputLog_(environment.inputLog),
      micMeter_(clock_),
      metadataQueue_(std::make_unique<SerialQueue>("recorder.metadata")) {}

ScreenRecorder::~ScreenRecorder() {
    if (accepting_.load() || isRecording_.load()) {
        halt();
    }
    metadataQueue_.reset();
}

void ScreenRecorder::setOnError(ErrorHandler handler) {
    std::lock_guard guard(errorMutex_);
    onError_ = std::move(handler);
}

std::optional<fs::path> ScreenRecorder::projectPath() const {
    std::lock_guard guard(packageMutex_);
    return projectPath_;
}

std::optional<std::uint32_t> ScreenRecorder::recordedDisplayID() const {
    return displayID_;
}

std::optional<std::string> ScreenRecorder::recordedDeviceID() const {
    return externalDeviceID_;
}

const HLSSegmentWriter* ScreenRecorder::videoWriter() const {
    std::lock_guard guard(deviceMutex_);
    return video_.get();
}

VideoSettings ScreenRecorder::videoSettings(int width, int height, int fps) {
    return VideoSettings::choose(
        width, height, fps, [](const VideoSettings& settings) { return ChannelVideoEncoder::canEncode(settings); });
}

fs::path ScreenRecorder::packagePath(const std::optional<std::string>& name, const std::string& date,
                                     const fs::path& folder) {
    std::string base = ProjectDocument::packageFileName(name.value_or(std::string(defaultName)), ProjectFormat::tavrin,
                                                        nameSuffixBytes);
    if (base.empty()) {
        base = defaultName;
    }
    return ProjectFormat::newPackagePath(base + " " + date, folder);
}

fs::path ScreenRecorder::makePackage(const std::optional<std::string>& name, const fs::path& folder) {
    const fs::path package = packagePath(name, localDate(clock_.unixNowMs()), folder);
    std::error_code error;
    fs::create_directories(package / ProjectDocument::recordingFolder / "cursors", error);
    if (error) {
        throw FileSystemError("create", package, error);
    }
    ProjectFormat::writeMarker(package, ProjectFormat::formatVersion);
    std::lock_guard guard(packageMutex_);
    projectPath_ = package;
    return package;
}

void ScreenRecorder::start(const Options& options, const fs::path& projectsFolder) {
    std::lock_guard control(controlMutex_);
    if (options_) {
        throw StudioError::capture("a recorder records one take only");
    }
    options_ = options;
    if (options.target.kind == CaptureTarget::Kind::externalDevice) {
        startExternalDevice(options.target.deviceID, options, projectsFolder);
        return;
    }
    const CaptureExclusions exclusions{
        !options.includeOwnWindows,
        options.includeOwnWindows ? options.hiddenOwnWindowIDs : std::vector<std::uint32_t>{},
        options.excludeDesktopIcons};
    const CaptureArea area = backend_.resolve(options.target, exclusions, minimumAreaSide);
    const StreamConfiguration configuration = StreamConfiguration::make(area, options);
    bounds_ = area.bounds;
    displayID_ = area.displayID;
    excludedWindowIDs_ = area.hiddenWindowIDs;
    scale_ = area.scale;

    if (const auto free = DiskSpace::available(projectsFolder); free && *free < DiskSpace::minimumToStart) {
        throw StudioError::capture("not enough free disk space: " + DiskSpace::format(*free) + " available, " +
                                   DiskSpace::format(DiskSpace::minimumToStart) + " needed");
    }
    const fs::path package = makePackage(options.projectName, projectsFolder);
    const fs::path channels = package / ProjectDocument::recordingFolder;

    video_ = std::make_unique<HLSSegmentWriter>(
        channels, "channel-1-display-0",
        videoSettings(configuration.width, configuration.height, configuration.framesPerSecond), segmentSeconds);
    watchChannel(*video_);
    if (options.captureMicrophone) {
        mic_ = std::make_unique<HLSSegmentWriter>(channels, "channel-2-microphone-0", AudioSettings::microphone(),
                                                  segmentSeconds);
        watchChannel(*mic_);
    }
    if (options.systemAudio.kind != SystemAudio::Kind::none) {
        system_ = std::make_unique<HLSSegmentWriter>(channels, "channel-3-system-audio-0", AudioSettings::systemAudio(),
                                                     segmentSeconds);
        watchChannel(*system_);
    }

    screenSource_ = backend_.makeScreenSource(area, configuration);
    if (options.captureMicrophone) {
        microphoneSource_ = backend_.makeMicrophoneSource(configuration);
    }
    // Applications' audio comes from a source of its own, only when applications were chosen.
    if (options.systemAudio.kind == SystemAudio::Kind::all ||
        (options.systemAudio.kind == SystemAudio::Kind::apps && !options.systemAudio.processIDs.empty())) {
        systemAudioSource_ = backend_.makeSystemAudioSource(options.systemAudio, area);
    }
    startCamera(options, channels);
    if (inputLog_ == nullptr) {
        ownInputLog_ = backend_.makeInputLog();
        inputLog_ = ownInputLog_.get();
    }
    if (inputLog_ != nullptr) {
        inputLog_->start(channels / "cursors", options.captureKeystrokes);
        inputLogStarted_ = true;
    }
    if (options.target.kind == CaptureTarget::Kind::apps) {
        windowSampler_ = backend_.makeWindowSampler(area, [this] { return takeRecordingMs(); });
    }
    accepting_ = true;
    screenSource_->start(*this);
    for (CaptureSource* source : {microphoneSource_.get(), systemAudioSource_.get()}) {
        if (source != nullptr) {
            source->start(*this);
        }
    }
    if (cameraSource_) {
        cameraSource_->start();
    }
    if (windowSampler_) {
        windowSampler_->start();
    }
    isRecording_ = true;
}

const HLSSegmentWriter* ScreenRecorder::cameraWriter() const {
    std::lock_guard guard(cameraMutex_);
    return camera_.get();
}

void ScreenRecorder::startCamera(const Options& options, const fs::path& channels) {
    if (!options.cameraDeviceID) {
        return;
    }
    const int maxHeight = static_cast<int>(std::clamp<std::int64_t>(options.maxCameraHeight, 1, 1 << 20));
    for (int lookup = 0; lookup < cameraLookups && !cameraSource_; ++lookup) {
        cameraSource_ = backend_.findCamera(*options.cameraDeviceID, maxHeight);
        if (!cameraSource_) {
            std::this_thread::sleep_for(cameraLookupInterval);
        }
    }
    if (!cameraSource_) {
        throw StudioError::capture("camera not found");
    }
    cameraFPS_ = static_cast<int>(std::min(60.0, cameraSource_->maxFramesPerSecond()));
    cameraSource_->setOnVideo([this, channels](const CaptureVideoFrame& frame) { handleCamera(frame, channels); });
}

void ScreenRecorder::handleCamera(const CaptureVideoFrame& frame, const fs::path& channels) {
    if (++cameraFrames_ == 1) {
        const std::int64_t origin = origin_.load(std::memory_order_acquire);
        qCInfo(captureLog, "ScreenRecorder: camera frame %d pts=%.3f origin=%.3f", 1,
               static_cast<double>(frame.hostTimeNs) / 1e9,
               origin == noTime ? -1.0 : static_cast<double>(origin) / 1e9);
    }
    if (!accepting_.load() || !frame.isValid()) {
        return;
    }
    const auto pausedTotal = passPauseGate(frame.hostTimeNs);
    const std::int64_t origin = origin_.load(std::memory_order_acquire);
    // Frames before the take's time zero are not recorded.
    if (!pausedTotal || origin == noTime) {
        return;
    }
    if (!cameraFirstMs_) {
        const double first = static_cast<double>(frame.hostTimeNs - (origin + *pausedTotal)) / 1e6;
        if (first < 0) {
            return;
        }
        cameraFirstMs_ = first;
    }
    const std::int64_t offset = origin + *pausedTotal + std::llround(*cameraFirstMs_ * 1e6);
    HLSSegmentWriter* writer = nullptr;
    {
        std::lock_guard guard(cameraMutex_);
        if (!camera_) {
            const int width = frame.width & ~1;
            const int height = frame.height & ~1;
            camera_ = std::make_unique<HLSSegmentWriter>(channels, "channel-4-webcam-0",
                                                         videoSettings(width, height, cameraFPS_), segmentSeconds);
            cameraMetadata_ =
                TakeMetadata::Camera{options_ ? options_->cameraDeviceID : std::nullopt, static_cast<double>(width),
                                     static_cast<double>(height), static_cast<double>(cameraFPS_), cameraFirstMs_};
            watchChannel(*camera_);
        }
        writer = camera_.get();
    }
    // The channel starts with this frame: its encoder gets a moment to open.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!writer->isReady() && writer->status() != HLSSegmentWriter::Status::failed &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    writer->append(frame, offset);
}

void ScreenRecorder::startExternalDevice(const std::string& id, const Options& options,
                                         const fs::path& projectsFolder) {
    std::optional<CaptureBackend::ExternalDevice> device;
    for (int lookup = 0; lookup < deviceLookups && !device; ++lookup) {
        device = backend_.findExternalDevice(id);
        if (!device) {
            std::this_thread::sleep_for(cameraLookupInterval);
        }
    }
    if (!device || !device->video) {
        throw StudioError::capture("the device is not connected or is locked");
    }
    externalDeviceID_ = id;
    const fs::path package = makePackage(options.projectName ? options.projectName : device->name, projectsFolder);
    const fs::path channels = package / ProjectDocument::recordingFolder;

    deviceSource_ = std::move(device->video);
    deviceSource_->setOnVideo([this, channels](const CaptureVideoFrame& frame) { handleDeviceVideo(frame, channels); });
    deviceAudio_ = std::make_unique<HLSSegmentWriter>(channels, "channel-1-external-device-audio-0",
                                                      AudioSettings::systemAudio(), segmentSeconds);
    watchChannel(*deviceAudio_);
    deviceAudioSource_ = std::move(device->audio);

    if (options.captureMicrophone) {
        // Without a microphone the take goes on with the device's own sound.
        StreamConfiguration microphone;
        microphone.captureMicrophone = true;
        microphone.microphoneDeviceID = options.microphoneDeviceID;
        try {
            microphoneSource_ = backend_.makeMicrophoneSource(microphone);
            if (microphoneSource_) {
                microphoneSource_->start(*this);
            }
        } catch (const std::exception& error) {
            qCWarning(captureLog, "ScreenRecorder: the device take goes on without a microphone: %s", error.what());
            microphoneSource_.reset();
        }
        if (microphoneSource_) {
            mic_ = std::make_unique<HLSSegmentWriter>(channels, "channel-2-microphone-0", AudioSettings::microphone(),
                                                      segmentSeconds);
            watchChannel(*mic_);
        }
    }
    startCamera(options, channels);

    accepting_ = true;
    deviceSource_->start();
    if (deviceAudioSource_) {
        deviceAudioSource_->start(*this);
    }
    if (cameraSource_) {
        cameraSource_->start();
    }
    isRecording_ = true;
}

void ScreenRecorder::handleDeviceVideo(const CaptureVideoFrame& frame, const fs::path& channels) {
    if (!accepting_.load() || !frame.isValid()) {
        return;
    }
    // The take's zero is the device's first frame, paused or not.
    std::int64_t origin = origin_.load(std::memory_order_acquire);
    if (origin == noTime) {
        origin = frame.hostTimeNs;
        origin_.store(origin, std::memory_order_release);
    }
    const auto pausedTotal = passPauseGate(frame.hostTimeNs);
    if (!pausedTotal) {
        return;
    }
    HLSSegmentWriter* writer = nullptr;
    {
        std::lock_guard guard(deviceMutex_);
        if (!video_) {
            const int width = frame.width & ~1;
            const int height = frame.height & ~1;
            if (width <= 0 || height <= 0) {
                return;
            }
            bounds_ = Bounds{0, 0, static_cast<double>(width), static_cast<double>(height)};
            video_ = std::make_unique<HLSSegmentWriter>(channels, "channel-1-external-device-video-0",
                                                        videoSettings(width, height, 60), segmentSeconds);
            watchChannel(*video_);
        }
        writer = video_.get();
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!writer->isReady() && writer->status() != HLSSegmentWriter::Status::failed &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    writer->append(frame, origin + *pausedTotal);
}

void ScreenRecorder::watchChannel(HLSSegmentWriter& writer) {
    writer.prepare();
    writer.setFailureHandler([this](const std::string& reason) {
        isRecording_ = false;
        if (!failureReported_.exchange(true)) {
            report(StudioError::capture(reason));
        }
    });
    writer.setSegmentHandler([this] { checkDiskSpace(); });
}

void ScreenRecorder::checkDiskSpace() {
    const auto package = projectPath();
    if (!package || diskSpaceReported_.load()) {
        return;
    }
    const auto free = DiskSpace::available(*package);
    if (!free || *free >= DiskSpace::minimumWhileRecording) {
        return;
    }
    if (!diskSpaceReported_.exchange(true)) {
        qCWarning(captureLog, "ScreenRecorder: %s left on the disk; the take must stop",
                  DiskSpace::format(*free).c_str());
        isRecording_ = false;
        report(StudioError::capture("the disk is almost full (" + DiskSpace::format(*free) + " left)"));
    }
}

void ScreenRecorder::report(const StudioError& error) {
    ErrorHandler handler;
    {
        std::lock_guard guard(errorMutex_);
        handler = onError_;
    }
    if (handler) {
        handler(error);
    }
}

std::optional<std::int64_t> ScreenRecorder::passPauseGate(std::int64_t hostTimeNs) const {
    std::lock_guard guard(pauseMutex_);
    if (pausedAtNs_ || hostTimeNs < resumedAtNs_) {
        return std::nullopt;
    }
    return pausedTotalNs_;
}

void ScreenRecorder::captureDidOutputVideo(const CaptureVideoFrame& frame) {
    if (!accepting_.load() || !frame.isValid()) {
        return;
    }
    const auto pausedTotal = passPauseGate(frame.hostTimeNs);
    if (!pausedTotal || !frame.isComplete()) {
        return;
    }
    std::int64_t origin = origin_.load(std::memory_order_acquire);
    if (origin == noTime) {
        origin = frame.hostTimeNs;
        origin_.store(origin, std::memory_order_release);
        std::lock_guard guard(pauseMutex_);
        sharedOriginNs_ = origin;
    }
    if (video_) {
        video_->append(frame, origin + *pausedTotal);
    }
}

void ScreenRecorder::captureDidOutputAudio(CaptureOutputType type, const CaptureAudioBuffer& buffer) {
    if (!accepting_.load() || !buffer.isValid()) {
        return;
    }
    const auto pausedTotal = passPauseGate(buffer.hostTimeNs);
    if (!pausedTotal) {
        return;
    }
    const std::int64_t origin = origin_.load(std::memory_order_acquire);
    if (origin == noTime) {
        return;
    }
    HLSSegmentWriter* writer = type == CaptureOutputType::microphone ? mic_.get()
                               : type != CaptureOutputType::audio    ? nullptr
                               : deviceAudio_                        ? deviceAudio_.get()
                                                                     : system_.get();
    if (writer != nullptr) {
        writer->append(buffer, origin + *pausedTotal);
        if (writer == mic_.get()) {
            micMeter_.measure(buffer);
        }
    }
}

void ScreenRecorder::captureDidStop(const std::string& reason) {
    isRecording_ = false;
    qCWarning(captureLog, "ScreenRecorder: capture stopped: %s", reason.c_str());
    report(StudioError::capture(reason));
}

void ScreenRecorder::pause() {
    std::lock_guard guard(pauseMutex_);
    if (!isRecording_.load() || pausedAtNs_) {
        return;
    }
    pausedAtNs_ = clock_.nowNs();
    isPaused_ = true;
    if (inputLog_ != nullptr) {
        inputLog_->setPaused(true);
    }
}

void ScreenRecorder::resume() {
    std::lock_guard guard(pauseMutex_);
    if (!pausedAtNs_) {
        return;
    }
    const std::int64_t now = clock_.nowNs();
    pausedTotalNs_ += now - *pausedAtNs_;
    resumedAtNs_ = now;
    pausedAtNs_.reset();
    isPaused_ = false;
    if (inputLog_ != nullptr) {
        inputLog_->setPaused(false);
    }
}

std::optional<double> ScreenRecorder::takeRecordingMs() const {
    std::lock_guard guard(pauseMutex_);
    if (pausedAtNs_ || !sharedOriginNs_) {
        return std::nullopt;
    }
    const double ms = static_cast<double>(clock_.nowNs() - *sharedOriginNs_ - pausedTotalNs_) / 1e6;
    if (!(ms >= 0)) {
        return std::nullopt;
    }
    return ms;
}

double ScreenRecorder::startUptimeMs() const {
    const std::int64_t origin = origin_.load(std::memory_order_acquire);
    return origin == noTime ? 0 : static_cast<double>(origin) / 1e6;
}

void ScreenRecorder::halt() {
    isRecording_ = false;
    for (CaptureSource* source :
         {screenSource_.get(), microphoneSource_.get(), systemAudioSource_.get(), deviceAudioSource_.get()}) {
        if (source != nullptr) {
            source->stop();
        }
    }
    for (CaptureDeviceSource* source : {deviceSource_.get(), cameraSource_.get()}) {
        if (source != nullptr) {
            source->stop();
        }
    }
    accepting_ = false;
    if (windowSampler_) {
        windowSampler_->stop();
    }
    if (inputLogStarted_) {
        inputLog_->stop();
        inputLogStarted_ = false;
    }
    HLSSegmentWriter* camera = nullptr;
    {
        std::lock_guard guard(cameraMutex_);
        camera = camera_.get();
    }
    HLSSegmentWriter* video = nullptr;
    {
        std::lock_guard guard(deviceMutex_);
        video = video_.get();
    }
    for (HLSSegmentWriter* writer : {video, mic_.get(), system_.get(), deviceAudio_.get(), camera}) {
        if (writer != nullptr) {
            writer->finish(finishTimeoutSeconds);
        }
    }
}

void ScreenRecorder::writeMetadata(const fs::path& package, double endMs, std::string_view state) {
    const InputLogSnapshot logs = inputLog_ != nullptr ? inputLog_->snapshot() : InputLogSnapshot{};
    TakeMetadata metadata;
    metadata.startUptimeMs = startUptimeMs();
    {
        std::lock_guard guard(deviceMutex_);
        metadata.bounds = bounds_;
    }
    metadata.scale = scale_;
    metadata.displayID = displayID_;
    metadata.excludedWindowIDs = excludedWindowIDs_;
    if (options_) {
        metadata.excludeDesktopIcons = options_->excludeDesktopIcons;
        if (options_->systemAudio.kind == SystemAudio::Kind::apps) {
            metadata.includedProcessIDs = options_->systemAudio.processIDs;
        }
    }
    metadata.capturesKeys = inputLog_ != nullptr && inputLog_->capturesKeys();
    {
        std::lock_guard guard(cameraMutex_);
        metadata.camera = cameraMetadata_;
    }
    metadata.externalDeviceID = externalDeviceID_;
    metadata.hasMicrophone = mic_ != nullptr;
    metadata.hasSystemAudio = system_ != nullptr;
    metadata.write(package / ProjectDocument::recordingFolder, endMs, state, clock_.unixNowMs(), logs);
}

void ScreenRecorder::checkpoint() {
    metadataQueue_->async([this] {
        const auto package = projectPath();
        if (!isRecording_.load() || origin_.load(std::memory_order_acquire) == noTime || !package) {
            return;
        }
        std::int64_t pausedNs = 0;
        const std::int64_t now = clock_.nowNs();
        {
            std::lock_guard guard(pauseMutex_);
            pausedNs = pausedTotalNs_ + (pausedAtNs_ ? now - *pausedAtNs_ : 0);
        }
        try {
            writeMetadata(*package, static_cast<double>(now - pausedNs) / 1e6, RecordingMetadata::stateRecording);
        } catch (const std::exception& error) {
            qCWarning(captureLog, "ScreenRecorder: checkpoint failed: %s", error.what());
        }
    });
}

fs::path ScreenRecorder::stop() {
    std::lock_guard control(controlMutex_);
    const auto package = projectPath();
    if (!package) {
        throw StudioError::capture("not recording");
    }
    if (isPaused_.load()) {
        resume();
    }
    halt();
    if (origin_.load(std::memory_order_acquire) == noTime) {
        // Nothing was recorded: no channel has a picture or a sound, and no checkpoint was written.
        std::error_code ignored;
        fs::remove_all(*package, ignored);
        {
            std::lock_guard guard(packageMutex_);
            projectPath_.reset();
        }
        throw StudioError::capture(externalDeviceID_ ? std::string(StudioError::deviceSilentMessage)
                                                     : std::string("no video arrived from the screen"));
    }
    std::int64_t pausedNs = 0;
    {
        std::lock_guard guard(pauseMutex_);
        pausedNs = pausedTotalNs_;
    }
    double endMs = static_cast<double>(clock_.nowNs() - pausedNs) / 1e6;
    if (const HLSSegmentWriter* video = videoWriter(); video && video->status() == HLSSegmentWriter::Status::failed) {
        // The screen channel stopped early; the take ends where its playable part does.
        endMs = std::min(endMs, startUptimeMs() + video->listedSeconds() * 1000);
    }
    metadataQueue_->sync([&] { writeMetadata(*package, endMs, RecordingMetadata::stateComplete); });
    if (windowSampler_) {
        const TakeWindows windows = windowSampler_->notes();
        if (!windows.samples.empty()) {
            try {
                windows.write(*package);
            } catch (const std::exception& error) {
                qCWarning(captureLog, "ScreenRecorder: the take's windows couldn't be saved: %s", error.what());
            }
        }
    }

    const std::string name = package->stem().string();
    const RecordingMetadata metadata = RecordingMetadata::fromData(
        FileSystem::read(*package / ProjectDocument::recordingFolder / RecordingMetadata::fileName));
    ProjectDocument::create(*package, name, metadata, options_ && options_->hidesPrivateInfo);
    return *package;
}

void ScreenRecorder::cancel() {
    std::lock_guard control(controlMutex_);
    try {
        halt();
    } catch (const std::exception& error) {
        qCWarning(captureLog, "ScreenRecorder: halting failed: %s", error.what());
    }
    std::optional<fs::path> package;
    {
        std::lock_guard guard(packageMutex_);
        package = std::exchange(projectPath_, std::nullopt);
    }
    if (package) {
        std::error_code ignored;
        fs::remove_all(*package, ignored);
    }
}

}  // namespace tavrin
