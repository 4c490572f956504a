#include "TavrinCore/Editor/EditorModel.h"

#include <QCoreApplication>
#include <QSettings>

#include <algorithm>
#include <mutex>

#include "TavrinCore/Editor/MainQueue.h"
#include "TavrinCore/Foundation/MainThread.h"
#include "TavrinCore/Media/ClipThumbnails.h"
#include "TavrinCore/Platform/Debouncer.h"
#include "TavrinCore/Session/RenderSession.h"

namespace tavrin {

namespace {

std::mutex& editorsLock() {
    static std::mutex lock;
    return lock;
}

std::vector<std::weak_ptr<EditorModel>>& editorList() {
    static std::vector<std::weak_ptr<EditorModel>> list;
    return list;
}

const ProjectConfig& defaultConfig() {
    static const ProjectConfig config = ProjectConfig::defaults();
    return config;
}

}  // namespace

std::shared_ptr<EditorModel> EditorModel::make(std::filesystem::path url) { return make(std::move(url), Options()); }

std::shared_ptr<EditorModel> EditorModel::make(std::filesystem::path url, Options options) {
    std::shared_ptr<EditorModel> model(new EditorModel(std::move(url), std::move(options)));
    {
        const std::lock_guard guard(editorsLock());
        auto& list = editorList();
        std::erase_if(list, [](const std::weak_ptr<EditorModel>& entry) { return entry.expired(); });
        list.push_back(model);
    }
    if (QCoreApplication* app = QCoreApplication::instance()) {
        QObject::connect(app, &QCoreApplication::aboutToQuit, app, [weak = std::weak_ptr<EditorModel>(model)] {
            if (const auto model = weak.lock()) {
                model->saveNow();
            }
        });
    }
    return model;
}

EditorModel::EditorModel(std::filesystem::path url, Options options)
    : host_(options.host != nullptr ? *options.host : EditorHost::standard()),
      clock_(options.clock ? std::move(options.clock) : std::make_shared<SystemPlaybackClock>()),
      settings_(std::move(options.settings)),
      scannerFactory_(std::move(options.scannerFactory)),
      now_(options.now ? std::move(options.now)
                       : std::function<TimePoint()>([] { return std::chrono::steady_clock::now(); })),
      url_(std::move(url)) {
    player_ = std::make_unique<PreviewPlayer>(clock_, std::move(options.audio));
    cameraPlayer_ = std::make_unique<PreviewPlayer>(clock_);
    cameraPlayer_->setMuted(true);
    autosave_ = std::make_unique<Debouncer>(autosaveDelay);
    previewRefresh_ = std::make_unique<Debouncer>(previewRefreshDelay);
}

EditorModel::~EditorModel() {
    if (previewTask_) {
        previewTask_->request_stop();
    }
    if (autoMaskScanner_) {
        autoMaskScanner_->setChangeHandler({});
    }
}

std::vector<std::shared_ptr<EditorModel>> EditorModel::openEditors() {
    const std::lock_guard guard(editorsLock());
    std::vector<std::shared_ptr<EditorModel>> models;
    for (const auto& entry : editorList()) {
        if (auto model = entry.lock()) {
            models.push_back(std::move(model));
        }
    }
    return models;
}

std::function<void()> EditorModel::beginWork() {
    ++pendingWork_;
    return [weak = weak(), ended = std::make_shared<bool>(false)] {
        if (*ended) {
            return;
        }
        *ended = true;
        if (const auto model = weak.lock()) {
            --model->pendingWork_;
        }
    };
}

void EditorModel::bumpRevision() {
    ++renderRevision_;
    observers_.notify(EditorField::renderRevision);
}

// --- Document access

ProjectConfig EditorModel::config() const { return doc_ ? doc_->config : defaultConfig(); }

void EditorModel::setConfig(const ProjectConfig& config) {
    if (!doc_ || config == doc_->config) {
        return;
    }
    recordUndo(false);
    const ProjectConfig& old = doc_->config;
    const bool springChanged = !(old.animations.mouseMovementSpring == config.animations.mouseMovementSpring);
    const bool mutesChanged = old.audio.muteMicrophone != config.audio.muteMicrophone ||
                              old.audio.muteSystemAudio != config.audio.muteSystemAudio;
    const bool captionsChanged = !(old.captions == config.captions);
    doc_->config = config;
    if (captionsChanged && session_) {
        session_->reloadKeystrokes();
    }
    if (mutesChanged) {
        schedulePlayerRebuild();
    }
    if (session_) {
        session_->rebuildMotion(springChanged);
    }
    changed();
    prepareMesh();
    prepareFaceTrack();
}

std::optional<ProjectScene> EditorModel::scene() const {
    if (!doc_ || doc_->scenes.empty()) {
        return std::nullopt;
    }
    return doc_->scenes.front();
}

std::string EditorModel::projectName() const {
    if (doc_) {
        return doc_->name;
    }
    return url_.stem().string();
}

void EditorModel::setExportMessage(std::optional<std::string> message) {
    assign(exportMessage_, std::move(message), EditorField::exportMessage);
}

void EditorModel::transcriptDidChange(std::optional<ProjectTranscript> transcript) {
    if (session_) {
        session_->setTranscript(std::move(transcript));
        session_->reloadCaptions();
    }
    bumpRevision();
}

// --- Selection and tools

void EditorModel::setSelectedZoomID(std::optional<std::string> id) {
    assign(selectedZoomID_, std::move(id), EditorField::selectedZoomID);
}
void EditorModel::setSelectedSliceID(std::optional<std::string> id) {
    assign(selectedSliceID_, std::move(id), EditorField::selectedSliceID);
}
void EditorModel::setSelectedLayoutID(std::optional<std::string> id) {
    assign(selectedLayoutID_, std::move(id), EditorField::selectedLayoutID);
}
void EditorModel::setSelectedMaskID(std::optional<std::string> id) {
    assign(selectedMaskID_, std::move(id), EditorField::selectedMaskID);
}
void EditorModel::setPlacingLayoutCamera(bool on) {
    assign(isPlacingLayoutCamera_, on, EditorField::isPlacingLayoutCamera);
}
void EditorModel::setAddLayoutType(std::string type) {
    assign(addLayoutType_, std::move(type), EditorField::addLayoutType);
}
void EditorModel::setLayoutTypeAwaitingWebcam(std::optional<std::string> type) {
    assign(layoutTypeAwaitingWebcam_, std::move(type), EditorField::layoutTypeAwaitingWebcam);
}
void EditorModel::setDrawingMask(bool on) { assign(isDrawingMask_, on, EditorField::isDrawingMask); }

void EditorModel::setSplitToolActive(bool on) {
    assign(isSplitToolActive_, on, EditorField::isSplitToolActive);
    if (isSplitToolActive_) {
        setDrawingMask(false);
        setPlacingLayoutCamera(false);
    }
}

void EditorModel::setSplitBurst(std::optional<SplitBurst> burst) {
    assign(splitBurst_, std::move(burst), EditorField::splitBurst);
}
void EditorModel::setSplitCueStart(std::optional<std::chrono::system_clock::time_point> start) {
    assign(splitCueStart_, start, EditorField::splitCueStart);
}
void EditorModel::setAddMaskType(SceneMask::Kind kind) { assign(addMaskType_, kind, EditorField::addMaskType); }
void EditorModel::setClipboard(std::optional<ClipboardItem> item) {
    assign(clipboard_, std::move(item), EditorField::clipboard);
}
void EditorModel::setTimelineZoom(double zoom) { assign(timelineZoom_, zoom, EditorField::timelineZoom); }
void EditorModel::setPreviewQuality(double quality) {
    assign(previewQuality_, quality, EditorField::previewQuality);
}
void EditorModel::setExportPickerOpen(bool open) {
    assign(isExportPickerOpen_, open, EditorField::isExportPickerOpen);
}
void EditorModel::setSharePickerOpen(bool open) { assign(isSharePickerOpen_, open, EditorField::isSharePickerOpen); }
void EditorModel::setExportScreenShown(bool shown) {
    assign(isExportScreenShown_, shown, EditorField::isExportScreenShown);
}
void EditorModel::setImportingClip(bool importing) {
    assign(isImportingClip_, importing, EditorField::isImportingClip);
}
void EditorModel::setOpenAutoCoverID(std::optional<std::string> id) {
    assign(openAutoCoverID_, std::move(id), EditorField::openAutoCoverID);
}
void EditorModel::setLoopsPlayback(bool loops) { assign(loopsPlayback_, loops, EditorField::loopsPlayback); }

// --- Scene updates

void EditorModel::updateScene(bool recordingUndo, const std::function<void(ProjectScene&)>& edit) {
    if (!doc_ || doc_->scenes.empty()) {
        return;
    }
    const ProjectScene old = doc_->scenes.front();
    ProjectScene updated = old;
    edit(updated);
    if (session_ && !session_->usesAutomaticZooms()) {
        updated.forceManualZooms();
    }
    if (updated == old) {
        return;
    }
    if (recordingUndo) {
        recordUndo(false);
    }
    const bool slicesChanged = !(updated.slices == old.slices);
    doc_->scenes.front() = std::move(updated);
    if (isInteractiveEdit_) {
        if (session_) {
            session_->rebuildTimeline();
        }
        assign(needsMotionRebuild_, true, EditorField::needsMotionRebuild);
    } else if (session_) {
        session_->rebuildMotion(false);
    }
    if (session_) {
        assign(durationMs_, session_->tracks()->timeline->durationMs(), EditorField::durationMs);
    }
    changed();
    if (slicesChanged) {
        schedulePlayerRebuild();
    }
}

void EditorModel::forceManualZoomsIfNeeded(ProjectDocument& document) {
    if (!session_ || session_->usesAutomaticZooms()) {
        return;
    }
    for (ProjectScene& scene : document.scenes) {
        scene.forceManualZooms();
    }
}

// --- Undo, redo and change tracking

EditorModel::Snapshot EditorModel::snapshot() const {
    return {doc_->config, doc_->scenes, doc_->sources, doc_->autoMask};
}

void EditorModel::recordUndo(bool force) {
    if (!doc_) {
        return;
    }
    const TimePoint now = now_();
    if (isInteractiveEdit_) {
        if (!force) {
            return;
        }
    } else if (!force && lastUndoPush_ != TimePoint::min()) {
        const double seconds = std::chrono::duration<double>(now - lastUndoPush_).count();
        if (seconds <= undoMergeSeconds) {
            assign(lastUndoPush_, now, EditorField::lastUndoPush);
            return;
        }
    }
    undoStack_.push_back(snapshot());
    if (undoStack_.size() > undoLimit) {
        undoStack_.erase(undoStack_.begin());
    }
    observers_.notify(EditorField::undoStack);
    redoStack_.clear();
    observers_.notify(EditorField::redoStack);
    assign(lastUndoPush_, now, EditorField::lastUndoPush);
}

void EditorModel::changed() {
    assign(isDirty_, true, EditorField::isDirty);
    bumpRevision();
    scheduleAutosave();
    syncAutoMask();
}

void EditorModel::scheduleAutosave() {
    autosave_->schedule([weak = weak()] {
        if (const auto model = weak.lock()) {
            model->autosaveFired();
        }
    });
}

void EditorModel::undo() { moveStep(undoStack_, redoStack_); }

void EditorModel::redo() { moveStep(redoStack_, undoStack_); }

void EditorModel::moveStep(std::vector<Snapshot>& from, std::vector<Snapshot>& to) {
    if (isImportingClip_) {
        return;
    }
    swapState(from, to);
    observers_.notify(EditorField::undoStack);
    observers_.notify(EditorField::redoStack);
}

void EditorModel::swapState(std::vector<Snapshot>& from, std::vector<Snapshot>& to) {
    if (!doc_ || from.empty()) {
        return;
    }
    Snapshot restored = std::move(from.back());
    from.pop_back();
    to.push_back(snapshot());
    const ProjectScene* restoredScene = restored.scenes.empty() ? nullptr : &restored.scenes.front();
    const ProjectScene* currentScene = doc_->scenes.empty() ? nullptr : &doc_->scenes.front();
    bool slicesChanged = (restoredScene == nullptr) != (currentScene == nullptr);
    if (restoredScene != nullptr && currentScene != nullptr) {
        slicesChanged = !(restoredScene->slices == currentScene->slices);
    }
    const bool sourcesChanged = !(restored.sources == doc_->sources);
    doc_->config = std::move(restored.config);
    doc_->scenes = std::move(restored.scenes);
    doc_->sources = std::move(restored.sources);
    doc_->autoMask = std::move(restored.autoMask);
    if (!sourcesChanged) {
        assign(lastUndoPush_, TimePoint::min(), EditorField::lastUndoPush);
        if (session_) {
            session_->rebuildMotion(true);
            assign(durationMs_, session_->tracks()->timeline->durationMs(), EditorField::durationMs);
        }
        changed();
        prepareFaceTrack();
        if (slicesChanged) {
            schedulePlayerRebuild();
        }
        return;
    }
    MainQueue::post([weak = weak()] {
        if (const auto model = weak.lock()) {
            model->reloadMedia();
        }
    });
    changed();
}

void EditorModel::beginInteractiveEdit() {
    if (isInteractiveEdit_) {
        return;
    }
    recordUndo(true);
    assign(isInteractiveEdit_, true, EditorField::isInteractiveEdit);
}

void EditorModel::endInteractiveEdit() {
    if (!isInteractiveEdit_) {
        return;
    }
    assign(isInteractiveEdit_, false, EditorField::isInteractiveEdit);
    assign(lastUndoPush_, TimePoint::min(), EditorField::lastUndoPush);
    if (needsMotionRebuild_) {
        assign(needsMotionRebuild_, false, EditorField::needsMotionRebuild);
        if (session_) {
            session_->rebuildMotion(false);
        }
        changed();
    }
}

}  // namespace tavrin
