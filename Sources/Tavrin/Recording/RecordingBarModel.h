#pragma once

#include <QObject>
#include <QRect>
#include <QString>

#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "Tavrin/DesignSystem/ToolFan/ToolFanItem.h"
#include "Tavrin/Recording/FloatingPanel.h"
#include "TavrinCore/Capture/InputAccess.h"
#include "TavrinCore/Foundation/AssignIfChanged.h"

namespace tavrin {

class CaptureCountdown;

// What the recording bar shows and the requests it makes. The owner (the recording coordinator) writes the
// state; every setter notifies through changed() only when the value differs. The bar's controls Q_EMIT the
// request signals and hold no state of their own.
class RecordingBarModel : public QObject {
    Q_OBJECT

public:
    enum class Phase { idle, countdown, recording, paused, finishing };
    enum class Mode { display, window, area, device };
    enum class BarMenu { camera, microphone, options };
    Q_ENUM(Phase)
    Q_ENUM(Mode)
    Q_ENUM(BarMenu)

    explicit RecordingBarModel(CaptureCountdown& countdown, QObject* parent = nullptr);

    Phase phase() const { return phase_; }
    void setPhase(Phase phase);
    const std::optional<Mode>& mode() const { return mode_; }
    void setMode(std::optional<Mode> mode);
    // The chosen devices' names; none: no device chosen.
    const std::optional<QString>& cameraName() const { return cameraName_; }
    void setCameraName(std::optional<QString> name);
    const std::optional<QString>& microphoneName() const { return microphoneName_; }
    void setMicrophoneName(std::optional<QString> name);
    InputAccess cameraAccess() const { return cameraAccess_; }
    void setCameraAccess(InputAccess access);
    InputAccess microphoneAccess() const { return microphoneAccess_; }
    void setMicrophoneAccess(InputAccess access);
    double micLevel() const { return micLevel_; }
    // Fires levelChanged, not changed: only the meter redraws.
    void setMicLevel(double level);
    bool showRecentProjects() const { return showRecentProjects_; }
    void setShowRecentProjects(bool show);
    bool prompterVisible() const { return prompterVisible_; }
    void setPrompterVisible(bool visible);
    bool isBarRevealed() const { return isBarRevealed_; }
    void setBarRevealed(bool revealed);
    CaptureCountdown& countdown() const { return countdown_; }

    // Where the camera, microphone and options controls are, in the bar window's coordinates.
    const std::map<BarMenu, QRect>& barMenuAnchors() const { return barMenuAnchors_; }
    void setBarMenuAnchor(BarMenu menu, QRect frame);

    // The context menus of the Display and Window buttons, and the screenshot fan's petals.
    std::function<std::vector<MenuEntry>()> displaysMenuEntries;
    std::function<std::vector<MenuEntry>()> windowsMenuEntries;
    std::function<std::vector<ToolFanItem>()> screenshotFanItems = [] { return std::vector<ToolFanItem>{}; };

Q_SIGNALS:
    void changed();
    void levelChanged();
    void anchorsChanged();
    // Requests of the bar's controls.
    void dismissStepRequested();
    void modeToggled(RecordingBarModel::Mode mode);
    void screenshotRequested();
    void cameraMenuRequested();
    void microphoneMenuRequested();
    void prompterToggleRequested();
    void optionsMenuRequested();
    void recordNowRequested();
    // The bar's width changed: the owner lays its panel out again around its centre.
    void layoutRequested();

private:
    template <typename T>
    void assign(T& member, T value) {
        if (assignIfChanged(member, std::move(value))) {
            Q_EMIT changed();
        }
    }

    CaptureCountdown& countdown_;
    Phase phase_ = Phase::idle;
    std::optional<Mode> mode_;
    std::optional<QString> cameraName_;
    std::optional<QString> microphoneName_;
    InputAccess cameraAccess_ = InputAccess::off;
    InputAccess microphoneAccess_ = InputAccess::off;
    double micLevel_ = 0;
    bool showRecentProjects_ = false;
    bool prompterVisible_ = false;
    bool isBarRevealed_ = false;
    std::map<BarMenu, QRect> barMenuAnchors_;
};

}  // namespace tavrin
