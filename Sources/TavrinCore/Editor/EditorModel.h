#pragma once

#include <QImage>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "TavrinCore/Captions/ProjectTranscript.h"
#include "TavrinCore/Editor/EditorHost.h"
#include "TavrinCore/Editor/EditorObservers.h"
#include "TavrinCore/Editor/EditorScanner.h"
#include "TavrinCore/Editor/PreviewPlayer.h"
#include "TavrinCore/Foundation/AffineTransform.h"
#include "TavrinCore/Foundation/AssignIfChanged.h"
#include "TavrinCore/Foundation/ClosedRange.h"
#include "TavrinCore/Foundation/Geometry.h"
#include "TavrinCore/Model/AutoMaskSettings.h"
#include "TavrinCore/Model/ClipSource.h"
#include "TavrinCore/Model/ProjectConfig.h"
#include "TavrinCore/Model/ProjectDocument.h"
#include "TavrinCore/Model/ProjectScene.h"
#include "TavrinCore/Model/SceneLayout.h"
#include "TavrinCore/Model/SceneMask.h"
#include "TavrinCore/Model/ZoomRange.h"

class QSettings;

namespace tavrin {

class ClipThumbnails;
class SerialQueue;
class Debouncer;
class RenderSession;
struct ProjectMedia;

enum class SplitTrack { clips, zooms, layouts, masks };

// The split the split tool just made, which the timeline animates.
struct SplitBurst {
    SplitTrack track = SplitTrack::clips;
    double atOutputMs = 0;
    std::chrono::system_clock::time_point start;

    bool operator==(const SplitBurst&) const = default;
};

// Which audio channel of a slice a volume command changes.
enum class AudioKind { microphone, system, device };

// What the editor's own copy buffer holds.
struct ClipboardItem {
    struct SliceSettings {
        double timeScale = 1;
        double volume = 1;
        bool operator==(const SliceSettings&) const = default;
    };
    std::variant<ZoomRange, SliceSettings, SceneLayout, std::vector<SceneMask>> content;

    bool operator==(const ClipboardItem&) const = default;
};

// Where an export goes.
enum class ExportTarget { file, clipboard, link };
// Which remembered export settings an export takes: the export picker's, or the quick-access card's.
enum class ExportSettingsKind { editor, widget };

// An export the editor hands to the export center.
struct ExportStart {
    std::shared_ptr<RenderSession> session;
    std::filesystem::path projectURL;
    ExportTarget target = ExportTarget::file;
    ExportSettingsKind settings = ExportSettingsKind::editor;
    std::string title;
    // Output ms; none for the whole timeline.
    std::optional<ClosedRange> rangeMs;
    std::shared_ptr<EditorScanner> scanner;
    // Called on the main thread when the job fails, with its message.
    std::function<void(const std::string& failure)> onFailure;
};

// A camera picture read from the camera output, with the transform that turns it upright.
struct CameraFrame {
    std::shared_ptr<const QImage> image;
    AffineTransform transform;
};

// The observable model of one open project: its document and render session, the preview players, the
// selection and tool state, the undo history, saving and autosaving, package moves and background preparation.
// Everything runs on the main thread of a running Qt application; work that outlives a call holds the model
// weakly and does nothing once it is gone.
class EditorModel : public std::enable_shared_from_this<EditorModel> {
public:
    // One undo or redo state: copies of the document's values that edits change.
    struct Snapshot {
        ProjectConfig config;
        std::vector<ProjectScene> scenes;
        std::vector<ClipSource> sources;
        AutoMaskSettings autoMask;
    };
    using TimePoint = std::chrono::steady_clock::time_point;

    static constexpr double undoMergeSeconds = 0.6;
    static constexpr std::size_t undoLimit = 200;
    static constexpr std::chrono::milliseconds autosaveDelay{1000};
    static constexpr std::chrono::milliseconds previewRefreshDelay{3000};
    static constexpr double frameMs = 1000.0 / 60.0;
    static constexpr double startSlackMs = 10;
    static constexpr double endThresholdMs = 1;
    static constexpr double cameraDriftSeconds = 0.05;
    static constexpr double readinessDeadlineSeconds = 3;
    static constexpr double tickIntervalMs = 1000.0 / 30.0;
    static constexpr double restStillHeight = 540;
    static constexpr const char* saveFailedPrefix = "Couldn\u2019t save the project. ";
    static constexpr const char* movedPrefix = "Saved as a Tavrin project: ";
    static constexpr const char* lastPlaybackPositionKey = "last-playback-position-source-time-ms";
    static constexpr const char* lastProjectPathKey = "lastProjectPath";

    // What the model is made with besides its package: the host application, the clock its players run on,
    // the sound output of the screen player (none plays silently), and where "lastProjectPath" is kept.
    struct Options {
        EditorHost* host = nullptr;
        std::shared_ptr<PlaybackClock> clock;
        std::shared_ptr<AudioOutput> audio;
        std::shared_ptr<QSettings> settings;
        EditorScanner::Factory scannerFactory;
        // The clock of the undo history's merge window.
        std::function<TimePoint()> now;
    };

    // Makes the model of a package; reads nothing from disk. Registers it with the open editors and with the
    // application's quit, which saves it.
    static std::shared_ptr<EditorModel> make(std::filesystem::path url);
    static std::shared_ptr<EditorModel> make(std::filesystem::path url, Options options);
    ~EditorModel();
    EditorModel(const EditorModel&) = delete;
    EditorModel& operator=(const EditorModel&) = delete;

    // The models alive now.
    static std::vector<std::shared_ptr<EditorModel>> openEditors();

    EditorObservers& observers() { return observers_; }

    // --- Document access
    const std::filesystem::path& url() const { return url_; }
    const std::shared_ptr<ProjectDocument>& doc() const { return doc_; }
    const std::shared_ptr<RenderSession>& session() const { return session_; }
    const std::optional<std::string>& loadError() const { return loadError_; }
    // The document's configuration, or the built-in defaults without one.
    ProjectConfig config() const;
    // Replaces the configuration as one edit; dropped without a document or when equal.
    void setConfig(const ProjectConfig& config);
    std::optional<ProjectScene> scene() const;
    std::string projectName() const;
    double durationMs() const { return durationMs_; }
    double currentMs() const { return currentMs_; }
    std::optional<double> previewMs() const { return previewMs_; }
    bool isPlaying() const { return isPlaying_; }
    std::int64_t renderRevision() const { return renderRevision_; }
    bool isDirty() const { return isDirty_; }
    const std::optional<std::string>& exportMessage() const { return exportMessage_; }
    void setExportMessage(std::optional<std::string> message);
    const std::shared_ptr<ClipThumbnails>& thumbnails() const { return thumbnails_; }

    // --- Selection and tools
    const std::optional<std::string>& selectedZoomID() const { return selectedZoomID_; }
    void setSelectedZoomID(std::optional<std::string> id);
    const std::optional<std::string>& selectedSliceID() const { return selectedSliceID_; }
    void setSelectedSliceID(std::optional<std::string> id);
    const std::optional<std::string>& selectedLayoutID() const { return selectedLayoutID_; }
    void setSelectedLayoutID(std::optional<std::string> id);
    const std::optional<std::string>& selectedMaskID() const { return selectedMaskID_; }
    void setSelectedMaskID(std::optional<std::string> id);
    bool isPlacingLayoutCamera() const { return isPlacingLayoutCamera_; }
    void setPlacingLayoutCamera(bool on);
    const std::string& addLayoutType() const { return addLayoutType_; }
    void setAddLayoutType(std::string type);
    const std::optional<std::string>& layoutTypeAwaitingWebcam() const { return layoutTypeAwaitingWebcam_; }
    void setLayoutTypeAwaitingWebcam(std::optional<std::string> type);
    bool isDrawingMask() const { return isDrawingMask_; }
    void setDrawingMask(bool on);
    bool isSplitToolActive() const { return isSplitToolActive_; }
    // Turning the split tool on (also when it is on) ends mask drawing and camera placement.
    void setSplitToolActive(bool on);
    bool isSplitToolHeld = false;
    const std::optional<SplitBurst>& splitBurst() const { return splitBurst_; }
    void setSplitBurst(std::optional<SplitBurst> burst);
    const std::optional<std::chrono::system_clock::time_point>& splitCueStart() const { return splitCueStart_; }
    void setSplitCueStart(std::optional<std::chrono::system_clock::time_point> start);
    SceneMask::Kind addMaskType() const { return addMaskType_; }
    void setAddMaskType(SceneMask::Kind kind);
    const std::optional<ClipboardItem>& clipboard() const { return clipboard_; }
    void setClipboard(std::optional<ClipboardItem> item);
    double timelineZoom() const { return timelineZoom_; }
    void setTimelineZoom(double zoom);
    double previewQuality() const { return previewQuality_; }
    void setPreviewQuality(double quality);
    bool isExportPickerOpen() const { return isExportPickerOpen_; }
    void setExportPickerOpen(bool open);
    bool isSharePickerOpen() const { return isSharePickerOpen_; }
    void setSharePickerOpen(bool open);
    bool isExportScreenShown() const { return isExportScreenShown_; }
    void setExportScreenShown(bool shown);
    bool isImportingClip() const { return isImportingClip_; }
    void setImportingClip(bool importing);
    const std::optional<std::string>& openAutoCoverID() const { return openAutoCoverID_; }
    void setOpenAutoCoverID(std::optional<std::string> id);
    // Stores the transcript in the session and rebuilds its captions; not an undoable edit.
    void transcriptDidChange(std::optional<ProjectTranscript> transcript);
    // Whether the captions model is generating captions; set by the captions model.
    std::function<bool()> captionsAreWorking;

    // --- Scene updates, undo and change tracking
    void updateScene(bool recordingUndo, const std::function<void(ProjectScene&)>& edit);
    void recordUndo(bool force);
    void changed();
    void undo();
    void redo();
    void beginInteractiveEdit();
    void endInteractiveEdit();
    const std::vector<Snapshot>& undoStack() const { return undoStack_; }
    const std::vector<Snapshot>& redoStack() const { return redoStack_; }
    bool isInteractiveEdit() const { return isInteractiveEdit_; }
    bool needsMotionRebuild() const { return needsMotionRebuild_; }

    // --- Lifecycle and saving
    // Reads the package, prepares its media and brings up the session and players; `done` runs when it has
    // finished, with `session` set on success and `loadError` on failure.
    void load(std::function<void()> done = {});
    // Saves now when dirty (a Dedaruvivida package is first moved to an own package beside it), then runs a
    // pending preview refresh.
    void saveNow();
    // Saves the document; reports a failure through exportMessage only.
    void save();
    // The still shown when playback rests at a source time (540 high) with the screen's rectangle in 0...1.
    struct RestFrame {
        QImage image;
        Rect screen01;
    };
    // The render session can't make stills yet; `render` is how a caller supplies them.
    using StillRenderer = std::function<std::optional<RestFrame>(RenderSession&, double sourceMs, double height)>;
    StillRenderer stillRenderer;
    void restFrame(double sourceMs, std::function<void(std::optional<RestFrame>)> done);
    // Writes a copy of the project with its edits and makes the editor edit the copy.
    void saveAs(const std::filesystem::path& destination, bool replacing, std::function<void()> done = {});
    bool isSavingCopy() const { return isSavingCopy_; }

    // --- Package moves and media reload
    bool moveOffDedaruVivida(bool force);
    void moveOffDedaruVividaInBackground(std::function<void(bool)> done = {});
    void rename(const std::string& name, std::function<void()> done = {});
    void switchDocument(std::shared_ptr<ProjectDocument> document, std::function<void()> done = {});
    void reloadMedia(std::function<void()> done = {});
    static void cloneCache(const std::filesystem::path& from, const std::filesystem::path& to);

    // --- Playback
    PreviewPlayer& player() { return *player_; }
    PreviewPlayer& cameraPlayer() { return *cameraPlayer_; }
    const std::shared_ptr<PlayerVideoOutput>& videoOutput() const { return videoOutput_; }
    const std::shared_ptr<PlayerVideoOutput>& cameraOutput() const { return cameraOutput_; }
    const AffineTransform& cameraTransform() const { return cameraTransform_; }
    bool loopsPlayback() const { return loopsPlayback_; }
    void setLoopsPlayback(bool loops);
    bool isRestartingLoop() const { return isRestartingLoop_; }
    bool isPlayingMarkedPart() const { return isPlayingMarkedPart_; }
    bool isRebuildingPlayers() const { return playerRebuildRunning_; }
    std::optional<ClosedRange> exportRangeMs() const;
    void seek(double ms, std::function<void()> done = {});
    void play();
    void pause();
    void step(int frames);
    void setHoverPreview(std::optional<double> ms);
    void startPlayers();
    void playbackTick(double ms);
    void schedulePlayerRebuild();
    void rebuildPlayerItem(std::function<void(std::exception_ptr)> done);
    // The screen frame due now, with its output time; the last one again when nothing new is decoded.
    std::optional<PlayerFrame> currentFrame();
    std::optional<CameraFrame> cameraFrame(double outputMs);
    const std::optional<PlayerFrame>& lastFrame() const { return lastFrame_; }

    // --- Exports
    // The project has a render session, no export of it runs and the export screen is not shown.
    bool canStartExport() const;
    // Starts an export of the marked range (the whole timeline with `wholeTimeline` or without a range); a link
    // of identical content that is still valid is copied instead.
    void startExport(ExportTarget target, ExportSettingsKind settings, std::optional<std::string> title,
                     bool wholeTimeline);
    // The Export menu's commands: the clipboard takes the export picker's settings, a file the card's.
    void quickExport(ExportTarget target);
    void openSharePicker();
    // Captures the editor window for the export screen; set by the live preview. Hands over none without one.
    std::function<void(std::function<void(std::optional<QImage>)>)> captureWindow;
    // The still taken for the next export screen.
    std::optional<QImage> exportStill;
    // The window's picture within 0.4 s, else none; none at once when motion is reduced.
    void takeExportStill(std::function<void(std::optional<QImage>)> done);
    static constexpr std::chrono::milliseconds stillDeadline{400};

    // --- Background preparation
    void prepareMesh();
    void prepareCutout();
    void prepareFaceTrack();
    bool motionBlurEnabled() const;
    void setMotionBlurEnabled(bool enabled);

    // --- Private-information scan
    void syncAutoMask();
    void stopAutoMask();
    void prioritizeAutoMask();
    const std::shared_ptr<EditorScanner>& autoMaskScanner() const { return autoMaskScanner_; }
    double autoMaskProgress() const { return autoMaskProgress_; }
    bool autoMaskFailed() const { return autoMaskFailed_; }
    std::int64_t autoMaskDismissedCount() const { return autoMaskDismissedCount_; }
    // Custom phrases still being typed; committed with the settings on the next commit.
    std::optional<std::string> pendingPhrasesText;
    bool phrasesUndoRecorded = false;
    void commitPendingPhrases();

    // Work started by the model and not yet finished; for callers that must wait for quiet.
    int pendingWork() const { return pendingWork_; }

private:
    EditorModel(std::filesystem::path url, Options options);

    template <class T>
    void assign(T& stored, T value, EditorField field) {
        if (assignIfChanged(stored, std::move(value))) {
            observers_.notify(field);
        }
    }
    void bumpRevision();
    Snapshot snapshot() const;
    void swapState(std::vector<Snapshot>& from, std::vector<Snapshot>& to);
    void forceManualZoomsIfNeeded(ProjectDocument& document);
    void autosaveFired();
    void scheduleAutosave();
    void schedulePreviewRefresh();
    void finishMove(std::shared_ptr<ProjectDocument> document);
    bool isBusy() const;
    bool isDedaruVivida() const;
    void restoreLastPlaybackPosition();
    void reloadMediaOnce(std::function<void()> done);
    void runReloadLoop();
    void startPlayersWhenReady();
    void prerollIfPaused();
    void restartLoop();
    // Ticks are ignored while the seek before a start runs; the players start after it if still playing.
    void seekThenStartPlayers(double target);
    void moveStep(std::vector<Snapshot>& from, std::vector<Snapshot>& to);
    void installMedia(const ProjectMedia& media);
    void showAutoCovers(std::shared_ptr<EditorScanner> scanner);
    void watchAutoMask(std::shared_ptr<EditorScanner> scanner);
    // Work counted by pendingWork(); the returned function ends it.
    std::function<void()> beginWork();

    std::weak_ptr<EditorModel> weak() { return weak_from_this(); }
    // White space and line breaks trimmed from both ends.
    static std::string trimmed(const std::string& text);

    EditorObservers observers_;
    EditorHost& host_;
    std::shared_ptr<PlaybackClock> clock_;
    std::shared_ptr<QSettings> settings_;
    EditorScanner::Factory scannerFactory_;
    std::function<TimePoint()> now_;

    std::filesystem::path url_;
    std::shared_ptr<ProjectDocument> doc_;
    std::shared_ptr<RenderSession> session_;
    std::optional<std::string> loadError_;
    double currentMs_ = 0;
    std::optional<double> previewMs_;
    bool isPlaying_ = false;
    double durationMs_ = 0;
    std::unique_ptr<PreviewPlayer> player_;
    std::shared_ptr<PlayerVideoOutput> videoOutput_;
    std::unique_ptr<PreviewPlayer> cameraPlayer_;
    std::shared_ptr<PlayerVideoOutput> cameraOutput_;
    AffineTransform cameraTransform_;
    std::optional<CameraFrame> lastCameraFrame_;
    std::shared_ptr<const QImage> lastCameraBuffer_;
    std::optional<std::uint64_t> timeObserver_;
    std::optional<std::string> selectedZoomID_;
    std::optional<std::string> selectedSliceID_;
    std::optional<std::string> selectedLayoutID_;
    bool isPlacingLayoutCamera_ = false;
    std::string addLayoutType_ = "camera-overlay";
    std::optional<std::string> layoutTypeAwaitingWebcam_;
    std::optional<std::string> selectedMaskID_;
    bool isDrawingMask_ = false;
    bool isSplitToolActive_ = false;
    std::optional<SplitBurst> splitBurst_;
    std::optional<std::chrono::system_clock::time_point> splitCueStart_;
    SceneMask::Kind addMaskType_ = SceneMask::Kind::sensitiveData;
    std::optional<ClipboardItem> clipboard_;
    bool isDirty_ = false;
    std::int64_t renderRevision_ = 0;
    bool isExportPickerOpen_ = false;
    bool isSharePickerOpen_ = false;
    std::optional<std::string> exportMessage_;
    bool isImportingClip_ = false;
    std::shared_ptr<ClipThumbnails> thumbnails_;
    double previewQuality_ = 1;
    double timelineZoom_ = 1;
    std::vector<Snapshot> undoStack_;
    std::vector<Snapshot> redoStack_;
    TimePoint lastUndoPush_ = TimePoint::min();
    std::unique_ptr<Debouncer> autosave_;
    bool isSavingCopy_ = false;
    std::unique_ptr<Debouncer> previewRefresh_;
    std::shared_ptr<std::stop_source> previewTask_;
    bool playerRebuildRunning_ = false;
    bool playerRebuildPending_ = false;
    std::uint64_t playerGeneration_ = 0;
    std::uint64_t installedPlayerGeneration_ = 0;
    bool loopsPlayback_ = false;
    bool isPlayingMarkedPart_ = false;
    bool isRestartingLoop_ = false;
    std::shared_ptr<bool> pendingStart_;
    void runPlayerRebuildLoop();
    std::optional<PlayerFrame> lastFrame_;
    bool isInteractiveEdit_ = false;
    bool needsMotionRebuild_ = false;
    bool mediaReloadRunning_ = false;
    bool mediaReloadPending_ = false;
    std::vector<std::function<void()>> mediaReloadWaiters_;
    std::shared_ptr<EditorScanner> autoMaskScanner_;
    struct Fed {
        std::weak_ptr<ProjectDocument> doc;
        std::weak_ptr<RenderSession> session;
        AutoMaskSettings settings;
    };
    std::optional<Fed> autoMaskFed_;
    std::shared_ptr<SerialQueue> scanQueue_;
    // The scanner whose results are being read for the covers; one reading at a time per scanner.
    std::weak_ptr<EditorScanner> coverRefreshFor_;
    bool coverRefreshAgain_ = false;
    double autoMaskProgress_ = 1;
    bool autoMaskFailed_ = false;
    std::int64_t autoMaskDismissedCount_ = 0;
    std::optional<std::string> openAutoCoverID_;
    bool movingOff_ = false;
    std::vector<std::function<void()>> movingOffWaiters_;
    bool isExportScreenShown_ = false;
    int pendingWork_ = 0;
};

}  // namespace tavrin
