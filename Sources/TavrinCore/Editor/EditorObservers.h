#pragma once

#include <cstdint>
#include <functional>
#include <map>

namespace tavrin {

// The observable fields of an editor model. Views subscribe once and redraw what depends on the field named.
enum class EditorField {
    url,
    doc,
    session,
    loadError,
    currentMs,
    previewMs,
    isPlaying,
    durationMs,
    videoOutput,
    cameraOutput,
    cameraTransform,
    lastCameraFrame,
    timeObserver,
    selectedZoomID,
    selectedSliceID,
    selectedLayoutID,
    isPlacingLayoutCamera,
    addLayoutType,
    layoutTypeAwaitingWebcam,
    selectedMaskID,
    isDrawingMask,
    isSplitToolActive,
    splitBurst,
    splitCueStart,
    addMaskType,
    clipboard,
    isDirty,
    renderRevision,
    isExportPickerOpen,
    isSharePickerOpen,
    exportMessage,
    isImportingClip,
    thumbnails,
    previewQuality,
    timelineZoom,
    undoStack,
    redoStack,
    lastUndoPush,
    playerRebuild,
    playerRebuildPending,
    loopsPlayback,
    isRestartingLoop,
    lastFrame,
    isInteractiveEdit,
    needsMotionRebuild,
    autoMaskProgress,
    autoMaskFailed,
    autoMaskDismissedCount,
    openAutoCoverID,
    isExportScreenShown,
};

// The observers of one model, told the field that changed. Used on the main thread only; an observer may
// subscribe or unsubscribe others while it is told.
class EditorObservers {
public:
    using Observer = std::function<void(EditorField)>;

    std::uint64_t subscribe(Observer observer);
    void unsubscribe(std::uint64_t token);
    void notify(EditorField field);

private:
    std::map<std::uint64_t, Observer> observers_;
    std::uint64_t next_ = 1;
};

}  // namespace tavrin
