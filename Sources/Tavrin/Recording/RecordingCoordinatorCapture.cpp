#include <QCoreApplication>
#include <QPointer>

#include <unistd.h>

#include "Tavrin/Recording/CameraPreview.h"
#include "Tavrin/Recording/FloatingPanel.h"
#include "Tavrin/Recording/MicrophoneLevelMonitor.h"
#include "Tavrin/Recording/RecordingCoordinator.h"
#include "Tavrin/Recording/RecordingBarModel.h"
#include "Tavrin/Recording/TargetPicker.h"
#include "TavrinCore/Diagnostics/AnalyticsErrorInfo.h"
#include "TavrinCore/Diagnostics/DiagnosticsLog.h"
#include "TavrinCore/Recording/RecordingSafety.h"

namespace tavrin {

namespace {

// The side under which a drawn area is refused.
constexpr double minimumAreaSide = 150;

}  // namespace

// Inputs

std::vector<std::string> RecordingCoordinator::deviceIDs(const std::vector<CaptureDeviceInfo>& devices) const {
    std::vector<std::string> ids;
    for (const CaptureDeviceInfo& device : devices) {
        ids.push_back(device.uniqueID);
    }
    return ids;
}

std::optional<TakeInputs::Device> RecordingCoordinator::selectedMicrophone() const {
    return TakeOptions::chosenDevice(inputOverride_.microphone, settings_.recordMicrophone, settings_.microphoneID,
                                     deviceIDs(services_.microphones()));
}

std::optional<TakeInputs::Device> RecordingCoordinator::chosenCamera() const {
    return TakeOptions::chosenDevice(inputOverride_.camera, settings_.recordCamera, settings_.cameraID,
                                     deviceIDs(services_.cameras()));
}

std::optional<TakeInputs::Device> RecordingCoordinator::selectedCamera() const {
    return permissions_.status(PermissionKind::camera) == PermissionStatus::authorized ? chosenCamera()
                                                                                        : std::nullopt;
}

InputAccess RecordingCoordinator::access(PermissionKind kind) const {
    const bool selected = kind == PermissionKind::microphone ? selectedMicrophone().has_value()
                                                             : chosenCamera().has_value();
    return inputAccess(selected, permissions_.status(kind));
}

TakeInputs RecordingCoordinator::takeInputs() const {
    TakeInputs inputs;
    inputs.microphone = selectedMicrophone();
    inputs.microphoneAuthorized = permissions_.status(PermissionKind::microphone) == PermissionStatus::authorized;
    inputs.camera = chosenCamera();
    inputs.cameraAuthorized = permissions_.status(PermissionKind::camera) == PermissionStatus::authorized;
    inputs.accessibilityAuthorized =
        permissions_.status(PermissionKind::accessibility) == PermissionStatus::authorized;
    if (settings_.systemAudio.kind == SystemAudioChoice::Kind::apps) {
        inputs.runningApps = services_.runningApps();
    }
    if (cover_) {
        inputs.ownWindows.cover = static_cast<std::uint32_t>(cover_->winId());
    }
    if (widget_ && widget_->isVisible()) {
        inputs.ownWindows.widget = static_cast<std::uint32_t>(widget_->winId());
    }
    return inputs;
}

// Permission checks

void RecordingCoordinator::requestAccess(PermissionKind kind) {
    const Permissions permissions = permissions_;
    background([permissions, kind] { permissions.requestNow(kind); }, [this] { bumpInputs(); });
}

void RecordingCoordinator::verifyPermission(PermissionKind kind) {
    const PermissionStatus status = permissions_.status(kind);
    if (status == PermissionStatus::notDetermined) {
        const Permissions permissions = permissions_;
        background([permissions, kind] { permissions.requestNow(kind); }, [this] { updateCameraPreview(); });
    } else if (PermissionStatuses::isBlocked(status)) {
        permissionAlert(kind, RecordingTexts::inputRefused(kind == PermissionKind::microphone),
                        RecordingTexts::allowMessage, RecordingTexts::cancelButton);
    }
}

void RecordingCoordinator::ensurePermissionsReady(std::function<void()> then) {
    const std::vector<PermissionKind> kinds =
        permissionsToAsk(access(PermissionKind::microphone), access(PermissionKind::camera));
    const Permissions permissions = permissions_;
    background(
        [permissions, kinds] {
            // One dialog at a time, in order.
            for (const PermissionKind kind : kinds) {
                permissions.requestNow(kind);
            }
        },
        [this, then = std::move(then)] {
            bumpInputs();
            then();
        });
}

bool RecordingCoordinator::verifyRecordInput(bool needsScreen) {
    if (!needsScreen) {
        return true;
    }
    if (PermissionStatuses::isBlocked(permissions_.status(PermissionKind::screen))) {
        permissionAlert(PermissionKind::screen, RecordingTexts::screenRefused, RecordingTexts::allowMessage,
                        RecordingTexts::closeButton);
        return false;
    }
    return true;
}

void RecordingCoordinator::ensureDeviceCameraAccess(std::function<void(bool granted)> then) {
    const PermissionStatus status = permissions_.status(PermissionKind::camera);
    if (PermissionStatuses::isBlocked(status)) {
        permissionAlert(PermissionKind::camera, RecordingTexts::deviceCameraRefused, RecordingTexts::allowMessage,
                        RecordingTexts::closeButton);
        then(false);
        return;
    }
    if (status == PermissionStatus::authorized) {
        then(true);
        return;
    }
    const Permissions permissions = permissions_;
    auto granted = std::make_shared<bool>(false);
    background(
        [permissions, granted] {
            *granted = permissions.requestNow(PermissionKind::camera) == PermissionStatus::authorized;
        },
        [granted, then = std::move(then)] { then(*granted); });
}

void RecordingCoordinator::permissionAlert(PermissionKind kind, const std::string& title, const std::string& message,
                                           const std::string& cancel) {
    const int answer = presenter_.alert({title, message, {RecordingTexts::openSettingsButton, cancel}});
    if (answer == 0) {
        // Asking again opens the permission's settings when it was refused.
        const Permissions permissions = permissions_;
        background([permissions, kind] { permissions.requestNow(kind); }, [] {});
    }
}

// Starting a take

void RecordingCoordinator::startSelectedDisplay(std::uint32_t displayID, std::optional<int> countdown) {
    const std::string name = TakeOptions::displayName(services_.frontmostApp(), static_cast<std::int32_t>(::getpid()));
    Rect bounds;
    for (const AIStartRules::Screen& screen : services_.screens()) {
        if (screen.displayID == displayID) {
            bounds = screen.frame;
        }
    }
    isPreparing_ = true;
    prepare(CaptureTarget::display(displayID), name, bounds, countdown, false);
}

void RecordingCoordinator::startWindow(const CapturableWindow& window, std::optional<int> countdown) {
    isPreparing_ = true;
    prepare(CaptureTarget::window(window.id), TakeOptions::windowName(window.appName), window.frame, countdown, false);
}

void RecordingCoordinator::setPickedArea(std::optional<Rect> area, std::optional<std::uint32_t> displayID) {
    // The display first: the picker keeps an area only with its display.
    picker().model().setAreaDisplayID(displayID);
    picker().model().setArea(area);
}

void RecordingCoordinator::startArea(std::optional<int> countdown, bool remember) {
    if (!pickedArea() || !pickedAreaDisplayID() || pickedArea()->width() < minimumAreaSide ||
        pickedArea()->height() < minimumAreaSide) {
        presenter_.playSound("beep");
        return;
    }
    if (remember) {
        rememberArea();
    }
    isPreparing_ = true;
    prepare(CaptureTarget::areaOf(*pickedAreaDisplayID(), *pickedArea()), "Area", *pickedArea(), countdown, false);
}

void RecordingCoordinator::startDevice(const CaptureDeviceInfo& device) {
    ensureDeviceCameraAccess([this, device](bool granted) {
        if (!granted) {
            return;
        }
        isPreparing_ = true;
        prepare(CaptureTarget::externalDevice(device.uniqueID), device.localizedName, Rect(), std::nullopt, true);
    });
}

void RecordingCoordinator::prepare(const CaptureTarget& target, const std::string& name, const Rect& rect,
                                   std::optional<int> countdown, bool isDevice) {
    const std::optional<UUID> startToken = aiToken_;
    ensurePermissionsReady([this, target, name, rect, countdown, isDevice, startToken] {
        if (verifyRecordInput(!isDevice) && phase_ == Phase::idle && hasRoomToRecord()) {
            begin(target, name, rect, countdown);
        } else {
            abandonPreparation(startToken);
        }
        isPreparing_ = false;
    });
}

void RecordingCoordinator::abandonPreparation(const std::optional<UUID>& startToken) {
    if (!startToken) {
        return;
    }
    resetInputOverride();
    if (aiToken_ == startToken) {
        aiToken_.reset();
        emitEvent(AIRecordingEvent::endedWithoutProject(startToken));
    }
}

void RecordingCoordinator::begin(const CaptureTarget& target, const std::string& name, const Rect& rect,
                                 std::optional<int> countdown) {
    const std::int64_t seconds = countdown ? *countdown : settings_.countdownSeconds;
    pendingTarget_ = PendingTarget{target, name, rect};
    Q_EMIT changed();
    if (picker_) {
        picker_->setMode(std::nullopt);
    }
    if (seconds < 1) {
        beginCaptureNow();
        return;
    }
    // The person always sees an AI client's take coming: its countdown shows in the bar.
    if (aiToken_ && !isBarVisible_) {
        showBar();
    }
    setPhase(Phase::countdown);
    QPointer<RecordingCoordinator> self(this);
    countdown_.start(static_cast<int>(seconds), [self] {
        if (self) {
            self->beginCaptureNow();
        }
    });
    layoutBar(false);
    if (bar_ && isBarVisible_ && !aiToken_) {
        bar_->makeKey();
    }
}

void RecordingCoordinator::beginCaptureNow() {
    if (!pendingTarget_ || (phase_ != Phase::idle && phase_ != Phase::countdown)) {
        return;
    }
    countdown_.clear();
    setPhase(Phase::recording);
    hideBar();
    Q_EMIT barHidden();
    updateCameraPreview();
    setMode(std::nullopt);
    assign(recordedRect_, std::optional<Rect>(pendingTarget_->rect));
    const PendingTarget target = *pendingTarget_;
    capture(target.target, target.name);
}

void RecordingCoordinator::capture(const CaptureTarget& target, const std::string& name) {
    clock_.reset();
    showWidget();
    if (settings_.highlightRecordedArea && recordedRect_ && !recordedRect_->isEmpty()) {
        showCover(*recordedRect_);
    }
    const ScreenRecorder::Options options = TakeOptions::options(target, name, settings_, inputOverride_, takeInputs());
    std::shared_ptr<ScreenRecorder> recorder = services_.makeRecorder();
    const ScreenRecorder* identity = recorder.get();
    QPointer<RecordingCoordinator> self(this);
    recorder->setOnError([self, identity](const StudioError& error) {
        const std::string message = error.description();
        auto failure = std::make_exception_ptr(error);
        onMain(self, [self, identity, message, failure] { self->captureFailed(message, failure, identity); });
    });
    recorder_ = recorder;
    Q_EMIT changed();

    const std::filesystem::path folder = projectsFolder();
    std::error_code made;
    std::filesystem::create_directories(folder, made);
    if (made) {
        const std::filesystem::filesystem_error error("Couldn’t create the recordings folder", folder, made);
        captureFailed(error.what(), std::make_exception_ptr(error), identity);
        return;
    }
    auto package = std::make_shared<std::filesystem::path>();
    auto failure = std::make_shared<std::exception_ptr>();
    background(
        [recorder, options, folder, package, failure] {
            try {
                recorder->start(options, folder);
                *package = recorder->projectPath().value_or(std::filesystem::path());
            } catch (...) {
                *failure = std::current_exception();
            }
        },
        [this, recorder, package, failure] {
            // A take cancelled, restarted or ended while its recorder started is left to the operation that ends it.
            if (recorder_ != recorder || phase_ != Phase::recording) {
                return;
            }
            if (*failure) {
                captureFailed(describe(*failure), *failure, recorder.get());
                return;
            }
            if (services_.markRecording) {
                services_.markRecording(*package);
            }
            hasStarted_ = true;
            startSafetyChecks();
            qCInfo(recordingLog, "Recording started: %s", package->filename().c_str());
            clock_.begin(services_.nowMs());
            Q_EMIT changed();
        });
}

void RecordingCoordinator::captureFailed(const std::string& message, std::exception_ptr error,
                                         const ScreenRecorder* from) {
    if (phase_ == Phase::idle || (from && recorder_.get() != from)) {
        return;
    }
    if (hasStarted_) {
        qCCritical(recordingLog, "Recording stopped by an error: %s", message.c_str());
        stopRecording(RecordingSafety::captureEndedReason(message), false);
        return;
    }
    qCCritical(recordingLog, "Recording failed: %s", message.c_str());
    if (services_.track) {
        const std::string source = TakeOptions::source(
            pendingTarget_ ? std::optional<CaptureTarget>(pendingTarget_->target) : std::nullopt);
        services_.track(Analytics::Event::recordingFailed(source, clock_.isSegmentRunning() ? "during" : "start",
                                                          AnalyticsErrorInfo(error)));
    }
    if (recorder_) {
        auto recorder = std::move(recorder_);
        recorder_.reset();
        background([recorder] { recorder->cancel(); }, [] {});
    }
    finishUI();
    alert(RecordingTexts::couldNotStart, message);
}

// An AI client's take

std::optional<std::string> RecordingCoordinator::startForAI(const AIRecordTarget& target, std::int64_t countdown,
                                                            const UUID& token, const AIInputOverride& inputs,
                                                            const std::vector<std::string>& appBundleIDs) {
    const std::vector<CapturableWindow> windows = services_.windows(false);
    std::vector<std::uint32_t> windowIDs;
    for (const CapturableWindow& window : windows) {
        windowIDs.push_back(window.id);
    }
    const std::vector<AIStartRules::Screen> screens = services_.screens();
    const bool busy = phase_ != Phase::idle || isPreparing_;
    const bool screenAllowed = permissions_.status(PermissionKind::screen) == PermissionStatus::authorized;
    if (auto refusal = AIStartRules::refusal(target, busy, screenAllowed, windowIDs, screens, appBundleIDs)) {
        return refusal;
    }
    // The person always sees a countdown before an AI client's take begins.
    const int seconds = std::max(AIStartRules::countdown(countdown), AIStartRules::minimumCountdown);
    inputOverride_ = inputs;
    const std::uint32_t mainDisplay = screens.empty() ? 0 : screens.front().displayID;
    switch (target.kind) {
        case AIRecordTarget::Kind::display:
            aiToken_ = token;
            startSelectedDisplay(target.displayID.value_or(mainDisplay), seconds);
            break;
        case AIRecordTarget::Kind::window: {
            const auto window = std::find_if(windows.begin(), windows.end(),
                                             [&](const CapturableWindow& w) { return w.id == target.windowID; });
            aiToken_ = token;
            startWindow(*window, seconds);
            break;
        }
        case AIRecordTarget::Kind::area: {
            const Rect area(target.x, target.y, target.width, target.height);
            const auto screen = AIStartRules::screenOf(area, screens);
            setPickedArea(area, screen->displayID);
            aiToken_ = token;
            startArea(seconds, false);
            break;
        }
        case AIRecordTarget::Kind::apps: {
            const std::uint32_t display = target.displayID.value_or(mainDisplay);
            const std::string name = TakeOptions::appsName(appBundleIDs, services_.runningApps());
            aiToken_ = token;
            Rect bounds;
            for (const AIStartRules::Screen& screen : screens) {
                if (screen.displayID == display) {
                    bounds = screen.frame;
                }
            }
            isPreparing_ = true;
            prepare(CaptureTarget::apps(display, appBundleIDs), name, bounds, seconds, false);
            break;
        }
    }
    if (!isPreparing_ && phase_ == Phase::idle) {
        inputOverride_ = {};
    }
    bumpInputs();
    return std::nullopt;
}

// The microphone level and the camera preview

void RecordingCoordinator::refreshMicrophone() {
    const auto microphone = selectedMicrophone();
    if (microphone && isBarVisible_ && phase_ == Phase::idle &&
        permissions_.status(PermissionKind::microphone) == PermissionStatus::authorized) {
        levelMonitor_->start(microphone->id);
        if (!levelTimer_.isActive()) {
            levelTimer_.start();
        }
    } else {
        stopListening();
    }
}

void RecordingCoordinator::stopListening() {
    levelMonitor_->stop();
    levelTimer_.stop();
    assign(micLevel_, 0.0);
}

void RecordingCoordinator::updateCameraPreview() {
    std::optional<CaptureDeviceInfo> device;
    if (settings_.showCameraPreview && (isBarVisible_ || phase_ != Phase::idle)) {
        if (const auto camera = selectedCamera()) {
            for (const CaptureDeviceInfo& info : services_.cameras()) {
                if (info.uniqueID == camera->id) {
                    device = info;
                }
            }
        }
    }
    if (device) {
        cameraPreview_->show(device, static_cast<int>(settings_.maxCameraHeight));
    } else if (cameraPreview_->deviceID()) {
        cameraPreview_->hide();
    }
}

}  // namespace tavrin
