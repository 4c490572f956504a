#pragma once

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

#include "Tavrin/Capture/X11WindowChanges.h"
#include "Tavrin/Recording/ScreenOverlays.h"
#include "TavrinCore/Picker/TargetPickerModel.h"

class QKeyEvent;

namespace tavrin {

// The full-screen chooser of a capture target: an overlay on every screen over which the user points at a
// display or a window or drags out an area. The state and its rules are the model; this adds the overlays, the
// window list's refresh whenever the desktop's windows change (held back while a mouse button is down), the Command
// key's state and the keys.
// Main thread only.
class TargetPicker : public QObject {
    Q_OBJECT

public:
    // Builds the owner's controls shown beside a choice (none: no controls).
    using Controls = std::function<QWidget*(const PickerChoice&, QWidget* parent)>;

    TargetPicker(PickerOptions options, Controls controls, std::unique_ptr<PickerEnvironment> environment = {});
    ~TargetPicker() override;

    TargetPickerModel& model() { return model_; }
    const TargetPickerModel& model() const { return model_; }
    const PickerEnvironment& environment() const { return *environment_; }
    ScreenOverlays& overlays() { return overlays_; }

    // Shows, switches or hides the picker (none hides it).
    void setMode(std::optional<PickerMode> mode);
    void refreshWindows() { model_.refreshWindows(); }
    QWidget* buildControls(const PickerChoice& choice, QWidget* parent) const;
    bool isRefreshingWindows() const { return windowChanges_ != nullptr; }

    std::function<void(const CaptureTarget&)> onCommit;
    std::function<void()> onCancel;
    std::function<bool(QKeyEvent*)> onKey;

Q_SIGNALS:
    // An observed member changed.
    void changed();
    // The pointer moved or Command was pressed or released.
    void pointerChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void show();
    void hide();
    bool handleKey(QKeyEvent* event);
    void updateWindowRefresh();
    void windowsChanged();
    void watchListedTitles();

    std::unique_ptr<PickerEnvironment> environment_;
    TargetPickerModel model_;
    Controls controls_;
    ScreenOverlays overlays_;
    std::unique_ptr<X11WindowChanges> windowChanges_;
    // A change seen while a mouse button was down, applied at its release.
    bool windowsChangedDuringPress_ = false;
    bool monitoringFlags_ = false;
};

}  // namespace tavrin
