#include "Tavrin/Recording/RecordingBarModel.h"

namespace tavrin {

RecordingBarModel::RecordingBarModel(CaptureCountdown& countdown, QObject* parent)
    : QObject(parent), countdown_(countdown) {}

void RecordingBarModel::setPhase(Phase phase) {
    assign(phase_, phase);
}

void RecordingBarModel::setMode(std::optional<Mode> mode) {
    assign(mode_, mode);
}

void RecordingBarModel::setCameraName(std::optional<QString> name) {
    assign(cameraName_, std::move(name));
}

void RecordingBarModel::setMicrophoneName(std::optional<QString> name) {
    assign(microphoneName_, std::move(name));
}

void RecordingBarModel::setCameraAccess(InputAccess access) {
    assign(cameraAccess_, access);
}

void RecordingBarModel::setMicrophoneAccess(InputAccess access) {
    assign(microphoneAccess_, access);
}

void RecordingBarModel::setMicLevel(double level) {
    if (micLevel_ == level) {
        return;
    }
    micLevel_ = level;
    Q_EMIT levelChanged();
}

void RecordingBarModel::setShowRecentProjects(bool show) {
    assign(showRecentProjects_, show);
}

void RecordingBarModel::setPrompterVisible(bool visible) {
    assign(prompterVisible_, visible);
}

void RecordingBarModel::setBarRevealed(bool revealed) {
    assign(isBarRevealed_, revealed);
}

void RecordingBarModel::setBarMenuAnchor(BarMenu menu, QRect frame) {
    auto found = barMenuAnchors_.find(menu);
    if (found != barMenuAnchors_.end() && found->second == frame) {
        return;
    }
    barMenuAnchors_[menu] = frame;
    Q_EMIT anchorsChanged();
}

}  // namespace tavrin
