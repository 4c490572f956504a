#include "TavrinCore/Capture/LinuxCaptureBackend.h"

#include <unistd.h>

#include <cmath>
#include <filesystem>

#include "TavrinCore/Capture/CaptureLog.h"
#include "TavrinCore/Capture/ExternalDevices.h"
#include "TavrinCore/Capture/InputLogger.h"
#include "TavrinCore/Capture/PasswordFieldProbe.h"
#include "TavrinCore/Capture/PulseAudioSource.h"
#include "TavrinCore/Capture/X11ScreenSource.h"
#include "TavrinCore/Foundation/StudioError.h"
#include "TavrinCore/Platform/X11Connection.h"

namespace tavrin {

LinuxCaptureBackend::LinuxCaptureBackend(std::string displayName) : displayName_(std::move(displayName)) {}

LinuxCaptureBackend::~LinuxCaptureBackend() = default;

X11Connection& LinuxCaptureBackend::connection() {
    if (!connection_ || connection_->hasFailed()) {
        connection_ = X11Connection::open(displayName_.empty() ? nullptr : displayName_.c_str());
    }
    return *connection_;
}

ShareableContent LinuxCaptureBackend::shareableContent() {
    std::lock_guard guard(mutex_);
    X11Connection& display = connection();
    ShareableContent content;
    std::uint32_t id = 1;
    for (const X11Monitor& monitor : display.monitors()) {
        content.displays.push_back({id++, Rect(monitor.x, monitor.y, monitor.width, monitor.height)});
    }
    for (const X11TopLevel& top : display.topLevels()) {
        if (!top.viewable) {
            continue;
        }
        content.windows.push_back(
            {top.id, top.pid, top.appClass, Rect(top.x, top.y, top.width, top.height), top.isDesktop});
    }
    return content;
}

CaptureArea LinuxCaptureBackend::resolve(const CaptureTarget& target, const CaptureExclusions& exclusions,
                                         double minimumAreaSide) {
    const ResolvedCapture resolved = ResolvedCapture::resolve(target, shareableContent(), exclusions, minimumAreaSide,
                                                              static_cast<std::int32_t>(::getpid()));
    {
        std::lock_guard guard(mutex_);
        resolved_ = resolved;
        target_ = target;
        exclusions_ = exclusions;
    }
    CaptureArea area;
    area.bounds = {resolved.bounds.x(), resolved.bounds.y(), resolved.bounds.width(), resolved.bounds.height()};
    // X11 works in pixels: a point is a pixel.
    area.scale = 1;
    area.sourceRect = resolved.sourceRect;
    area.displayID = resolved.displayID;
    area.hiddenWindowIDs = resolved.hiddenWindowIDs;
    return area;
}

std::optional<ResolvedCapture> LinuxCaptureBackend::resolved() const {
    std::lock_guard guard(mutex_);
    return resolved_;
}

std::unique_ptr<CaptureSource> LinuxCaptureBackend::makeScreenSource(const CaptureArea& area,
                                                                     const StreamConfiguration& configuration) {
    const auto resolved = this->resolved();
    if (!resolved) {
        throw StudioError::capture("no capture target was resolved");
    }
    X11CapturePlan plan;
    plan.x = static_cast<int>(std::floor(area.bounds.x));
    plan.y = static_cast<int>(std::floor(area.bounds.y));
    plan.width = static_cast<int>(std::ceil(area.bounds.width));
    plan.height = static_cast<int>(std::ceil(area.bounds.height));
    plan.framesPerSecond = configuration.framesPerSecond;
    plan.hiddenWindows.assign(area.hiddenWindowIDs.begin(), area.hiddenWindowIDs.end());
    if (resolved->windowID) {
        plan.mode = X11CapturePlan::Mode::window;
        plan.window = *resolved->windowID;
        plan.hiddenWindows.clear();
    } else if (resolved->appsSelection) {
        plan.mode = X11CapturePlan::Mode::apps;
        plan.pids = resolved->appsSelection->pids;
        plan.exceptedWindows = resolved->appsSelection->exceptedWindowIDs;
        std::lock_guard guard(mutex_);
        plan.appIDs = target_->bundleIDs;
        plan.appsHiddenWindows = exclusions_->windowIDs;
        plan.ownPID = static_cast<std::int32_t>(::getpid());
        plan.hiddenWindows.clear();
    }
    return std::make_unique<X11ScreenSource>(std::move(plan), displayName_);
}

std::unique_ptr<CaptureSource> LinuxCaptureBackend::makeMicrophoneSource(const StreamConfiguration& configuration) {
    return PulseAudioSource::microphone(configuration.microphoneDeviceID);
}

std::unique_ptr<CaptureSource> LinuxCaptureBackend::makeSystemAudioSource(const SystemAudio& systemAudio,
                                                                          const CaptureArea&) {
    if (systemAudio.kind == SystemAudio::Kind::all) {
        return PulseAudioSource::systemAudio();
    }
    std::vector<std::uint32_t> playing;
    try {
        playing = PulseRecordStream::sinkInputsOf(systemAudio.processIDs);
    } catch (const PulseError& error) {
        throw StudioError::capture(error.what());
    }
    if (playing.empty()) {
        qCInfo(captureLog, "LinuxCaptureBackend: none of the %zu chosen processes plays sound",
               systemAudio.processIDs.size());
        return nullptr;
    }
    if (playing.size() > 1) {
        qCWarning(captureLog, "LinuxCaptureBackend: %zu streams of the chosen processes play; the first is recorded",
                  playing.size());
    }
    try {
        return PulseAudioSource::sinkInput(playing.front());
    } catch (const PulseError& error) {
        throw StudioError::capture(error.what());
    }
}

std::unique_ptr<TakeInputLog> LinuxCaptureBackend::makeInputLog() {
    return std::make_unique<InputLogger>(displayName_, HostClock::system(), std::make_shared<PasswordFieldProbe>());
}

std::unique_ptr<TakeWindowSampler> LinuxCaptureBackend::makeWindowSampler(const CaptureArea& area,
                                                                          TakeWindowSampler::RecordingMs recordingMs) {
    struct AppsWindows {
        std::unique_ptr<X11Connection> connection;
        std::vector<std::string> appIDs;
        std::vector<std::uint32_t> hiddenWindows;
        std::int32_t ownPID = 0;
        std::mutex mutex;
        AppsSelection selection;
    };
    auto apps = std::make_shared<AppsWindows>();
    {
        std::lock_guard guard(mutex_);
        if (!resolved_ || !resolved_->appsSelection || !target_ || !exclusions_) {
            return nullptr;
        }
        apps->selection = *resolved_->appsSelection;
        apps->appIDs = target_->bundleIDs;
        apps->hiddenWindows = exclusions_->windowIDs;
    }
    apps->ownPID = static_cast<std::int32_t>(::getpid());
    apps->connection = X11Connection::open(displayName_.empty() ? nullptr : displayName_.c_str());
    auto selection = [apps]() -> std::optional<AppsSelection> {
        std::lock_guard guard(apps->mutex);
        return apps->selection;
    };
    auto listing = [apps] {
        std::vector<TakeWindows::ListedWindow> listed;
        const std::vector<X11TopLevel> tops = apps->connection->topLevels();
        if (apps->connection->hasFailed()) {
            return listed;
        }
        {
            std::lock_guard guard(apps->mutex);
            refreshAppsSelection(apps->selection, tops, apps->appIDs, apps->hiddenWindows, apps->ownPID);
        }
        // The stacking list runs bottom to top.
        for (auto top = tops.rbegin(); top != tops.rend(); ++top) {
            if (top->viewable && top->pid) {
                listed.push_back(
                    {top->id, *top->pid, 0, 1, Rect(top->frameX, top->frameY, top->frameWidth, top->frameHeight)});
            }
        }
        return listed;
    };
    return std::make_unique<TakeWindowSampler>(std::move(recordingMs), std::move(selection), std::move(listing),
                                               area.bounds.cgRect());
}

std::unique_ptr<CaptureDeviceSource> LinuxCaptureBackend::findCamera(const std::string& deviceID, int maxHeight) {
    std::error_code error;
    if (deviceID.rfind("/dev/video", 0) != 0 || !std::filesystem::exists(deviceID, error)) {
        return nullptr;
    }
    return std::make_unique<CaptureDeviceSource>(
        CaptureDeviceSource::Settings{deviceID, "video4linux2", deviceID, false, maxHeight, false});
}

std::optional<CaptureBackend::ExternalDevice> LinuxCaptureBackend::findExternalDevice(const std::string& deviceID) {
    std::error_code error;
    if (deviceID.rfind("/dev/video", 0) != 0 || !std::filesystem::exists(deviceID, error)) {
        return std::nullopt;
    }
    ExternalDevice device;
    device.name = ExternalDevices::name(deviceID).value_or(std::filesystem::path(deviceID).filename().string());
    device.video = std::make_unique<CaptureDeviceSource>(
        CaptureDeviceSource::Settings{deviceID, "video4linux2", device.name, true, std::nullopt, false});
    // The device's sound card, when it has one, sits on the same USB device as its picture.
    if (const auto sysfs = ExternalDevices::videoSysfsPath(deviceID)) {
        try {
            if (const auto source = ExternalDevices::audioSourceFor(*sysfs, PulseRecordStream::sources())) {
                PulseRecordStream::Settings settings;
                settings.device = *source;
                settings.channelCount = 2;
                settings.name = "Tavrin device sound";
                device.audio = std::make_unique<PulseAudioSource>(CaptureOutputType::audio, std::move(settings));
            }
        } catch (const PulseError& failure) {
            qCWarning(captureLog, "LinuxCaptureBackend: no sound for %s: %s", device.name.c_str(), failure.what());
        }
    }
    return device;
}

}  // namespace tavrin
