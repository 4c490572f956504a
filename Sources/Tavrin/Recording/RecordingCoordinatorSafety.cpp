#include <QDBusConnection>
#include <QGuiApplication>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QSettings>
#include <QTimer>

#include <algorithm>

#include "Tavrin/Recording/CameraPreview.h"
#include "Tavrin/Recording/FloatingPanel.h"
#include "Tavrin/Recording/RecordingCoordinator.h"
#include "Tavrin/Recording/RecordingWidget.h"
#include "Tavrin/Recording/SleepWatcher.h"
#include "TavrinCore/Capture/DiskSpace.h"
#include "TavrinCore/Diagnostics/DiagnosticsLog.h"
#include "TavrinCore/Recording/RecordingSafety.h"

namespace tavrin {

namespace {

// Dims a screen except for one clear rectangle.
class CoverView final : public QWidget {
public:
    CoverView(QRectF hole, QWidget* parent) : QWidget(parent), hole_(hole) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0, 0, 0, qRound(0.4 * 255)));
        painter.setCompositionMode(QPainter::CompositionMode_Clear);
        painter.fillRect(hole_, Qt::transparent);
    }

private:
    QRectF hole_;
};

}  // namespace

void RecordingCoordinator::observeInterruptions() {
    if (services_.systemBus) {
        sleepWatcher_ = std::make_unique<SleepWatcher>(services_.systemBus());
        connect(sleepWatcher_.get(), &SleepWatcher::willSleep, this, &RecordingCoordinator::systemWillSleep);
    }
    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(application, &QGuiApplication::screenRemoved, this, [this] { checkRecordedDisplay(); });
        connect(application, &QGuiApplication::screenAdded, this, [this] { checkRecordedDisplay(); });
    }
}

void RecordingCoordinator::systemWillSleep() {
    if (phase_ != Phase::recording) {
        return;
    }
    qCInfo(recordingLog, "Computer going to sleep: pausing the recording");
    togglePause();
    if (recorder_) {
        recorder_->checkpoint();
    }
}

void RecordingCoordinator::checkRecordedDisplay() {
    if (!RecordingPhases::isActive(phase_) || !recorder_) {
        return;
    }
    const std::optional<std::uint32_t> display = recorder_->recordedDisplayID();
    if (!display) {
        return;
    }
    QPointer<RecordingCoordinator> self(this);
    const std::uint32_t id = *display;
    QTimer::singleShot(RecordingSafety::displayRecheckMs, this, [self, id] {
        if (!self || !RecordingPhases::isActive(self->phase_) || !self->recorder_ ||
            self->recorder_->recordedDisplayID() != id) {
            return;
        }
        const std::vector<std::uint32_t> online = self->services_.onlineDisplays();
        if (std::find(online.begin(), online.end(), id) != online.end()) {
            return;
        }
        qCInfo(recordingLog, "Recorded display %u disconnected", id);
        self->stopRecording(std::string(RecordingSafety::displayGoneReason), false);
    });
}

void RecordingCoordinator::deviceDisconnected(const std::optional<std::string>& id,
                                              const std::optional<std::string>& name) {
    if (!RecordingPhases::isActive(phase_) || !id) {
        return;
    }
    if (recorder_ && recorder_->recordedDeviceID() == id) {
        qCInfo(recordingLog, "Recorded device disconnected");
        stopRecording(RecordingSafety::deviceGoneReason(name), false);
        return;
    }
    qCInfo(recordingLog, "An input was disconnected while recording; the screen recording continues");
}

bool RecordingCoordinator::hasRoomToRecord() {
    const std::optional<std::int64_t> free = DiskSpace::available(projectsFolder());
    if (RecordingSafety::hasRoomToStart(free)) {
        return true;
    }
    qCCritical(recordingLog, "Not starting: %lld bytes free", static_cast<long long>(*free));
    alert(RecordingTexts::couldNotStart, RecordingSafety::diskTooFullToStart(*free));
    return false;
}

void RecordingCoordinator::startSafetyChecks() {
    stopSafetyChecks();
    safetyTimer_.start();
}

void RecordingCoordinator::stopSafetyChecks() {
    safetyTimer_.stop();
    safetyTicks_ = 0;
}

void RecordingCoordinator::safetyTick() {
    if (!RecordingPhases::isActive(phase_) || !recorder_) {
        return;
    }
    ++safetyTicks_;
    if (RecordingSafety::isCheckpointTick(safetyTicks_)) {
        recorder_->checkpoint();
    }
    const std::optional<std::int64_t> free = DiskSpace::available(projectsFolder());
    if (RecordingSafety::mustStopForDisk(free)) {
        qCCritical(recordingLog, "Stopping: %lld bytes free", static_cast<long long>(*free));
        stopRecording(RecordingSafety::diskFullReason(*free), false);
    }
}

// The recording widget

void RecordingCoordinator::showWidget() {
    if (!widget_) {
        widget_ = RecordingWidgetPanel::make(*this);
        Q_EMIT changed();
    }
    const QSize size = widget_->fittingContentSize();
    const std::vector<QScreen*> screens = ScreenSpace::screens();
    QScreen* screen = nullptr;
    if (recordedRect_) {
        for (QScreen* candidate : screens) {
            if (ScreenSpace::globalFrame(candidate).intersects(*recordedRect_)) {
                screen = candidate;
                break;
            }
        }
    }
    if (!screen) {
        screen = QGuiApplication::primaryScreen();
    }
    if (screen) {
        const QRect bounds = screen->geometry();
        const int bottom = bounds.bottom() + 1 - 56 + static_cast<int>(widget_->glassMargin());
        widget_->setGeometry(QRect(bounds.center().x() + 1 - size.width() / 2, bottom - size.height(), size.width(),
                                   size.height()));
    }
    if (!widget_->isVisible()) {
        widget_->orderFrontRegardless();
        assign(isWidgetRevealed_, true);
    }
}

// The recorded-area cover

void RecordingCoordinator::showCover(const Rect& rect) {
    const std::vector<QScreen*> screens = ScreenSpace::screens();
    const auto screen = std::find_if(screens.begin(), screens.end(), [&](QScreen* candidate) {
        return ScreenSpace::globalFrame(candidate).intersects(rect);
    });
    if (screen == screens.end()) {
        return;
    }
    hideCover();
    const Rect frame = ScreenSpace::globalFrame(*screen);
    auto panel = std::make_unique<FloatingPanel>(3, false);
    panel->setAttribute(Qt::WA_TransparentForMouseEvents);
    panel->setWindowFlag(Qt::WindowTransparentForInput);
    const QRectF hole(rect.minX() - frame.minX(), rect.minY() - frame.minY(), rect.width(), rect.height());
    panel->setClearContent(new CoverView(hole, nullptr));
    panel->setGeometry(QRect(qRound(frame.minX()), qRound(frame.minY()), qRound(frame.width()),
                             qRound(frame.height())));
    panel->orderFrontRegardless();
    cover_ = std::move(panel);
    Q_EMIT changed();
}

void RecordingCoordinator::hideCover() {
    if (!cover_) {
        return;
    }
    cover_->orderOut();
    cover_.reset();
    Q_EMIT changed();
}

// Settings

void RecordingCoordinator::writeSetting(const char* key, const QVariant& value) {
    if (value.isValid()) {
        defaults_.setValue(key, value);
    } else {
        defaults_.remove(key);
    }
}

void RecordingCoordinator::setMicrophoneID(std::optional<std::string> id) {
    writeSetting(RecordingSettings::Keys::microphoneID,
                 id ? QVariant(QString::fromStdString(*id)) : QVariant());
    assign(settings_.microphoneID, std::move(id));
}

void RecordingCoordinator::setRecordMicrophone(bool on) {
    writeSetting(RecordingSettings::Keys::recordMicrophone, on);
    assign(settings_.recordMicrophone, on);
}

void RecordingCoordinator::setCameraID(std::optional<std::string> id) {
    writeSetting(RecordingSettings::Keys::cameraID, id ? QVariant(QString::fromStdString(*id)) : QVariant());
    assign(settings_.cameraID, std::move(id));
}

void RecordingCoordinator::setRecordCamera(bool on) {
    writeSetting(RecordingSettings::Keys::recordCamera, on);
    assign(settings_.recordCamera, on);
}

void RecordingCoordinator::setCaptureKeystrokes(bool on) {
    const bool was = settings_.captureKeystrokes;
    writeSetting(RecordingSettings::Keys::captureKeystrokes, on);
    assign(settings_.captureKeystrokes, on);
    if (on && !was) {
        const Permissions permissions = permissions_;
        background([permissions] { permissions.requestNow(PermissionKind::accessibility); }, [] {});
    }
}

void RecordingCoordinator::setShowCameraPreview(bool on) {
    writeSetting(RecordingSettings::Keys::showCameraPreview, on);
    assign(settings_.showCameraPreview, on);
    updateCameraPreview();
}

void RecordingCoordinator::setMaxCameraHeight(std::int64_t height) {
    const bool differs = settings_.maxCameraHeight != height;
    writeSetting(RecordingSettings::Keys::maxCameraHeight, static_cast<qlonglong>(height));
    assign(settings_.maxCameraHeight, height);
    if (differs && phase_ == Phase::idle) {
        cameraPreview_->hide();
        updateCameraPreview();
    }
}

void RecordingCoordinator::setSystemAudio(SystemAudioChoice choice) {
    writeSetting(RecordingSettings::Keys::systemAudio, QString::fromStdString(choice.stored()));
    assign(settings_.systemAudio, std::move(choice));
}

void RecordingCoordinator::setCountdownSeconds(std::int64_t seconds) {
    writeSetting(RecordingSettings::Keys::countdownSeconds, static_cast<qlonglong>(seconds));
    assign(settings_.countdownSeconds, seconds);
}

void RecordingCoordinator::setHideDesktopIcons(bool on) {
    writeSetting(RecordingSettings::Keys::hideDesktopIcons, on);
    assign(settings_.hideDesktopIcons, on);
}

void RecordingCoordinator::setHidePrivateInfo(bool on) {
    writeSetting(RecordingSettings::Keys::hidePrivateInfo, on);
    assign(settings_.hidePrivateInfo, on);
}

void RecordingCoordinator::setShowTavrinWindows(bool on) {
    writeSetting(RecordingSettings::Keys::showTavrinWindows, on);
    assign(settings_.showTavrinWindows, on);
    cameraPreview_->isCapturable = on;
}

void RecordingCoordinator::setHideDockIconWhileRecording(bool on) {
    writeSetting(RecordingSettings::Keys::hideDockIconWhileRecording, on);
    assign(settings_.hideDockIconWhileRecording, on);
    // The dock icon follows the phase; re-applying it is the shell's answer to this signal.
    Q_EMIT phaseAssigned(phase_);
}

void RecordingCoordinator::setHighlightRecordedArea(bool on) {
    writeSetting(RecordingSettings::Keys::highlightRecordedArea, on);
    assign(settings_.highlightRecordedArea, on);
}

}  // namespace tavrin
