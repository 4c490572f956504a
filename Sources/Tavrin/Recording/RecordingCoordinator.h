#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QVariant>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Tavrin/Capture/CaptureSources.h"
#include "Tavrin/Recording/CaptureCountdown.h"
#include "Tavrin/Recording/FloatingPanel.h"
#include "Tavrin/Recording/RecordingBarModel.h"
#include "Tavrin/Recording/RecordingPresenter.h"
#include "TavrinCore/AI/AIRecordTarget.h"
#include "TavrinCore/Capture/CaptureBackend.h"
#include "TavrinCore/Capture/InputAccess.h"
#include "TavrinCore/Capture/Permissions.h"
#include "TavrinCore/Capture/ScreenRecorder.h"
#include "TavrinCore/Diagnostics/Analytics.h"
#include "TavrinCore/Foundation/AssignIfChanged.h"
#include "TavrinCore/Picker/CapturableWindow.h"
#include "TavrinCore/AI/Tutorial/AIInputOverride.h"
#include "TavrinCore/Recording/AIStartRules.h"
#include "TavrinCore/Recording/RecordingEvents.h"
#include "TavrinCore/Recording/RecordingPhase.h"
#include "TavrinCore/Recording/RecordingSettings.h"
#include "TavrinCore/Recording/SizeMenus.h"
#include "TavrinCore/Recording/TakeClock.h"
#include "TavrinCore/Recording/TakeOptions.h"

class QDBusConnection;
class QScreen;
class QSettings;

namespace tavrin {

class CameraPreviewController;
class TargetPicker;
struct PickerChoice;
class FloatingPanel;
class MicrophoneLevelMonitor;
class SleepWatcher;

// The desktop the coordinator works on. live() is the application's; tests replace single members.
struct RecordingServices {
    // The recorder of a new take.
    std::function<std::unique_ptr<ScreenRecorder>()> makeRecorder;
    PermissionSystem permissions;
    // The screens in the system's order (the main one first), with their display ids and global frames.
    std::function<std::vector<AIStartRules::Screen>()> screens;
    // The displays that are connected now.
    std::function<std::vector<std::uint32_t>()> onlineDisplays;
    std::function<std::vector<CapturableWindow>(bool includingOwn)> windows;
    // The application whose window is active, when it is known.
    std::function<std::optional<RunningApp>()> frontmostApp;
    std::function<std::vector<RunningApp>()> runningApps;
    // The devices, the system's default first.
    std::function<std::vector<CaptureDeviceInfo>()> microphones;
    std::function<std::vector<CaptureDeviceInfo>()> cameras;
    std::function<void(const Analytics::Event&)> track;
    // Names the package this run is recording (none: no take), for crash repair.
    std::function<void(const std::optional<std::filesystem::path>&)> markRecording;
    // The bus on which the login manager announces sleep.
    std::function<QDBusConnection()> systemBus;
    // Wall-clock milliseconds.
    std::function<double()> nowMs;

    // X11, PulseAudio, V4L2 and logind of this desktop.
    static RecordingServices live();
};

// The application's control of every recording: it checks permissions, inputs and free space, counts down,
// starts the recorder with the user's settings and an AI client's overrides, keeps the take safe, pauses, stops,
// restarts or discards it, opens the finished project and tells AI subscribers how each take ended. Main thread
// only; the recorder's slow calls run on worker threads, and their continuations come back to the main thread.
class RecordingCoordinator : public QObject {
    Q_OBJECT

public:
    using Phase = RecordingPhase;
    using Mode = RecordingMode;

    // What the coming or current take records.
    struct PendingTarget {
        CaptureTarget target;
        std::string name;
        Rect rect;
        bool operator==(const PendingTarget&) const = default;
    };

    RecordingCoordinator(RecordingServices services, RecordingPresenter& presenter, QSettings& defaults,
                         QObject* parent = nullptr);
    // A take still running is stopped and saved first.
    ~RecordingCoordinator() override;
    RecordingCoordinator(const RecordingCoordinator&) = delete;
    RecordingCoordinator& operator=(const RecordingCoordinator&) = delete;

    // State.
    Phase phase() const { return phase_; }
    void setPhase(Phase phase);
    const std::optional<Mode>& mode() const { return mode_; }
    void setMode(std::optional<Mode> mode);
    bool isBarVisible() const { return isBarVisible_; }
    void setBarVisible(bool visible);
    double elapsed() const;
    const TakeClock& takeClock() const { return clock_; }
    bool hasStartedCapturing() const;
    bool canStopNow() const;
    bool isCapturing() const;
    bool hasStarted() const { return hasStarted_; }
    bool isPreparing() const { return isPreparing_; }
    ScreenRecorder* recorder() const { return recorder_.get(); }
    const std::optional<PendingTarget>& pendingTarget() const { return pendingTarget_; }
    const std::optional<Rect>& recordedRect() const { return recordedRect_; }
    const std::optional<UUID>& aiToken() const { return aiToken_; }
    const AIInputOverride& inputOverride() const { return inputOverride_; }
    std::int64_t inputsRevision() const { return inputsRevision_; }
    double micLevel() const { return micLevel_; }
    CaptureCountdown& countdown() { return countdown_; }
    FloatingPanel* cover() const { return cover_.get(); }
    std::int64_t safetyTicks() const { return safetyTicks_; }
    bool isSafetyTimerRunning() const { return safetyTimer_.isActive(); }
    // The folder that receives new recordings.
    std::filesystem::path projectsFolder() const;

    // Recording events for AI subscribers: each call makes a new, independent subscriber.
    std::unique_ptr<RecordingEventStream> recordingEvents();
    // Run before the finished event of an AI take, with its package and token.
    std::function<void(const std::filesystem::path&, const UUID&)> aiRecordingWillFinish;

    // Settings, each backed by one key of the settings and written on every assignment.
    const RecordingSettings& settings() const { return settings_; }
    void setMicrophoneID(std::optional<std::string> id);
    void setRecordMicrophone(bool on);
    void setCameraID(std::optional<std::string> id);
    void setRecordCamera(bool on);
    void setCaptureKeystrokes(bool on);
    void setShowCameraPreview(bool on);
    void setMaxCameraHeight(std::int64_t height);
    void setSystemAudio(SystemAudioChoice choice);
    void setCountdownSeconds(std::int64_t seconds);
    void setHideDesktopIcons(bool on);
    void setHidePrivateInfo(bool on);
    void setShowTavrinWindows(bool on);
    void setHideDockIconWhileRecording(bool on);
    void setHighlightRecordedArea(bool on);

    // Inputs: what a take would record now.
    std::optional<TakeInputs::Device> selectedMicrophone() const;
    std::optional<TakeInputs::Device> chosenCamera() const;
    // The chosen camera when the camera may be used.
    std::optional<TakeInputs::Device> selectedCamera() const;
    InputAccess access(PermissionKind kind) const;

    // Permission checks.
    void requestAccess(PermissionKind kind);
    void verifyPermission(PermissionKind kind);
    // Asks for the inputs never asked for, one after the other, then runs `then`.
    void ensurePermissionsReady(std::function<void()> then);
    bool verifyRecordInput(bool needsScreen);
    void ensureDeviceCameraAccess(std::function<void(bool granted)> then);
    void permissionAlert(PermissionKind kind, const std::string& title, const std::string& message,
                         const std::string& cancel);

    // Starting a take. An optional countdown replaces the setting for that start.
    void startSelectedDisplay(std::uint32_t displayID, std::optional<int> countdown = std::nullopt);
    void startWindow(const CapturableWindow& window, std::optional<int> countdown = std::nullopt);
    // The area the picker holds; a side under 150 points beeps and starts nothing.
    void startArea(std::optional<int> countdown = std::nullopt, bool remember = true);
    void startDevice(const CaptureDeviceInfo& device);
    // The picker's area (global display space) and its display.
    void setPickedArea(std::optional<Rect> area, std::optional<std::uint32_t> displayID);
    const std::optional<Rect>& pickedArea() const;
    const std::optional<std::uint32_t>& pickedAreaDisplayID() const;

    // The recording bar and the target picker.
    TargetPicker& picker() const;
    FloatingPanel* bar() const { return bar_.get(); }
    RecordingBarModel& barModel() { return *barModel_; }
    void showBar(std::optional<Mode> mode = std::nullopt);
    void closeBar();
    void toggleMode(Mode mode);
    void dismissStep();
    void layoutBar(bool recenter);
    // The bar's menus, built when they open.
    std::vector<MenuEntry> cameraMenuEntries();
    std::vector<MenuEntry> microphoneMenuEntries();
    std::vector<MenuEntry> optionsMenuEntries();
    std::vector<MenuEntry> displaysMenuEntries();
    std::vector<MenuEntry> windowsMenuEntries();
    std::vector<MenuEntry> deviceMenuEntries(const std::vector<CaptureDeviceInfo>& devices,
                                             std::function<void(const CaptureDeviceInfo&)> pick);
    // Opens the camera or microphone menu, or asks for the input's permission first when it was never asked.
    void showCameraMenu();
    void showMicrophoneMenu();
    void showOptionsMenu();
    // Where a bar menu opens: above its button, left-aligned (right-aligned for the options); at the pointer
    // without a bar.
    QPoint barMenuPoint(RecordingBarModel::BarMenu menu, QSize menuSize) const;
    // Opens the Settings window; set by the application.
    std::function<void()> openSettings;
    // The bar's keys: 1, 2 and 3 choose a mode, Return skips the countdown.
    bool handleBarKey(int key, Qt::KeyboardModifiers modifiers);
    void beginCaptureNow();

    // Size presets of the picked area and the sizes the user saved ("recordingWindowSizePresets").
    std::vector<MenuEntry> areaPresetEntries();
    std::vector<MenuEntry> savedSizeEntries();
    // The presets of another application's window, resizing it when one is chosen.
    std::vector<MenuEntry> windowPresetEntries(const CapturableWindow& window);
    // Resizes the window; a window that keeps its size is told in a toast. The picker's windows are read again.
    void resizeWindow(const CapturableWindow& window, Size size, const Rect& bounds);
    const std::vector<Size>& savedAreaSizes() const { return savedAreaSizes_; }
    void setSavedAreaSizes(std::vector<Size> sizes);
    // Keeps the picked area across launches ("recordingLastArea", "recordingLastAreaDisplay") and puts it back.
    void rememberArea();
    void restoreArea();
    // A take asked for by an AI client; gives the refusal, or none when the start is under way.
    std::optional<std::string> startForAI(const AIRecordTarget& target, std::int64_t countdown, const UUID& token,
                                          const AIInputOverride& inputs,
                                          const std::vector<std::string>& appBundleIDs = {});

    // Ending a take.
    void stopRecording(std::optional<std::string> reason = std::nullopt, bool quietly = false);
    void togglePause();
    void discardRecording();
    void cancelRecording();
    void restartRecording();
    void cancelCountdown();
    // Before the application quits: a countdown is cancelled and a take is stopped and saved; returns once the
    // coordinator is idle or the deadline passed.
    bool finishBeforeQuit(std::chrono::milliseconds deadline = std::chrono::seconds(60));

    // Safety.
    bool hasRoomToRecord();
    void safetyTick();
    void checkRecordedDisplay();
    void deviceDisconnected(const std::optional<std::string>& id, const std::optional<std::string>& name);
    // The Mac going to sleep.
    void systemWillSleep();

    void refreshMicrophone();
    void updateCameraPreview();

    // The recording widget's panel, made by the first take and kept.
    FloatingPanel* widget() const { return widget_.get(); }
    bool isWidgetRevealed() const { return isWidgetRevealed_; }

Q_SIGNALS:
    // Any observed field changed.
    void changed();
    // Every assignment of the phase, changed or not (the dock icon follows it).
    void phaseAssigned(RecordingCoordinator::Phase phase);
    // The phase changed (the status menu follows it).
    void phaseChanged(RecordingCoordinator::Phase phase);
    // Recording events, for main-thread listeners.
    void recordingEvent(const AIRecordingEvent& event);
    // The bar was put away for a capture.
    void barHidden();

private:
    struct Job;

    // Runs work on a worker thread, then `then` on the main thread while the coordinator lives.
    void background(std::function<void()> work, std::function<void()> then);
    // Queues work for the main thread, from any thread; it runs only while the coordinator lives.
    static void onMain(const QPointer<RecordingCoordinator>& coordinator, std::function<void()> work);
    // The message of a caught error.
    static std::string describe(const std::exception_ptr& error);
    // Puts the bar away: hidden, not revealed, its level meter stopped.
    void hideBar();
    void emitEvent(const AIRecordingEvent& event);
    void finishUI();
    void resetInputOverride();
    void bumpInputs();
    void stopListening();
    void prepare(const CaptureTarget& target, const std::string& name, const Rect& rect,
                 std::optional<int> countdown, bool isDevice);
    void abandonPreparation(const std::optional<UUID>& startToken);
    void begin(const CaptureTarget& target, const std::string& name, const Rect& rect,
               std::optional<int> countdown);
    void capture(const CaptureTarget& target, const std::string& name);
    void captureFailed(const std::string& message, std::exception_ptr error, const ScreenRecorder* from);
    void finishStop(const std::shared_ptr<ScreenRecorder>& recorder, const std::filesystem::path& package,
                    const std::string& source, std::int64_t seconds, std::optional<std::string> reason, bool quietly);
    void endTake(const std::shared_ptr<ScreenRecorder>& recorder);
    void showWidget();
    void showCover(const Rect& rect);
    void hideCover();
    void startSafetyChecks();
    void stopSafetyChecks();
    void observeInterruptions();
    TakeInputs takeInputs() const;
    std::optional<Rect> displayBounds(std::uint32_t displayID) const;
    void applyAreaSize(Size size);
    void applyMode(std::optional<Mode> mode);
    void refreshInputs();
    void showBarMenu(RecordingBarModel::BarMenu menu, const std::vector<MenuEntry>& entries);
    std::vector<MenuEntry> inputMenuEntries(PermissionKind kind);
    void syncBarModel();
    QWidget* pickerControls(const PickerChoice& choice, QWidget* parent);
    std::optional<QPointF> savedBarPosition() const;
    void loadSavedAreaSizes();
    // The size menu's entries; a size item applies its size through `apply` (the picked area's by default).
    std::vector<MenuEntry> menuEntries(const std::vector<SizeMenuEntry>& entries,
                                       std::function<void(RecordingCoordinator&, Size)> apply = {});
    std::vector<std::string> deviceIDs(const std::vector<CaptureDeviceInfo>& devices) const;
    void alert(const std::string& title, const std::string& message);
    // Stores the value and tells observers, only when it differs.
    template <typename T>
    void assign(T& member, T value) {
        if (assignIfChanged(member, std::move(value))) {
            Q_EMIT changed();
        }
    }
    void writeSetting(const char* key, const QVariant& value);

    RecordingServices services_;
    RecordingPresenter& presenter_;
    QSettings& defaults_;
    Permissions permissions_;
    RecordingSettings settings_;

    bool isBarVisible_ = false;
    std::optional<Mode> mode_;
    mutable std::unique_ptr<TargetPicker> picker_;
    std::unique_ptr<RecordingBarModel> barModel_;
    std::unique_ptr<FloatingPanel> bar_;
    QScreen* barScreen_ = nullptr;
    bool isLayingOutBar_ = false;
    std::vector<Size> savedAreaSizes_;
    std::unique_ptr<CameraPreviewController> cameraPreview_;
    double micLevel_ = 0;
    std::int64_t inputsRevision_ = 0;
    std::unique_ptr<MicrophoneLevelMonitor> levelMonitor_;
    QTimer levelTimer_;
    Phase phase_ = Phase::idle;
    CaptureCountdown countdown_;
    TakeClock clock_;
    std::optional<Rect> recordedRect_;
    std::shared_ptr<ScreenRecorder> recorder_;
    std::optional<PendingTarget> pendingTarget_;
    bool hasStarted_ = false;
    QTimer safetyTimer_;
    std::int64_t safetyTicks_ = 0;
    std::unique_ptr<FloatingPanel> cover_;
    std::unique_ptr<FloatingPanel> widget_;
    bool isWidgetRevealed_ = false;
    RecordingEventHub events_;
    AIInputOverride inputOverride_;
    std::optional<UUID> aiToken_;
    bool isPreparing_ = false;
    std::unique_ptr<SleepWatcher> sleepWatcher_;
    std::vector<std::unique_ptr<Job>> jobs_;
};

}  // namespace tavrin
