#pragma once

namespace tavrin {

// Whether the application shows its icon in the task bar's launcher: when asked to or while a window is open, but
// never while capturing with "hide while recording" set.
struct DockPolicy {
    static constexpr bool showsIcon(bool showInDock, bool hasOpenWindows, bool isCapturing, bool hideWhileRecording) {
        return (showInDock || hasOpenWindows) && !(isCapturing && hideWhileRecording);
    }
};

}  // namespace tavrin
