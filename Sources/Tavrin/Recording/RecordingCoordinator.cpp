#include "Tavrin/Recording/RecordingCoordinator.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QElapsedTimer>
#include <QPointer>
#include <QSettings>

#include <unistd.h>

#include <chrono>

#include "Tavrin/Recording/CameraPreview.h"
#include "Tavrin/Recording/FloatingPanel.h"
#include "Tavrin/Recording/MicrophoneLevelMonitor.h"
#include "Tavrin/Recording/RecordingBarModel.h"
#include "Tavrin/Recording/TargetPicker.h"
#include "Tavrin/Recording/SleepWatcher.h"
#include "TavrinCore/Diagnostics/AnalyticsErrorInfo.h"
#include "TavrinCore/Diagnostics/DiagnosticsLog.h"
#include "TavrinCore/Recording/RecordingSafety.h"

namespace tavrin {

std::string RecordingCoordinator::describe(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& caught) {
        return caught.what();
    } catch (...) {
        return "unknown error";
    }
}

void RecordingCoordinator::onMain(const QPointer<RecordingCoordinator>& coordinator, std::function<void()> work) {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [coordinator, work = std::move(work)] {
            if (coordinator) {
                work();
            }
        },
        Qt::QueuedConnection);
}

struct RecordingCoordinator::Job {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> done = std::make_shared<std::atomic<bool>>(false);
};

RecordingCoordinator::RecordingCoordinator(RecordingServices services, RecordingPresenter& presenter,
                                           QSettings& defaults, QObject* parent)
    : QObject(parent),
      services_(std::move(services)),
      presenter_(presenter),
      defaults_(defaults),
      permissions_(services_.permissions),
      settings_(RecordingSettings::read(defaults)),
      cameraPreview_(std::make_unique<CameraPreviewController>()),
      levelMonitor_(std::make_unique<MicrophoneLevelMonitor>(services_.permissions)) {
    loadSavedAreaSizes();
    cameraPreview_->isCapturable = settings_.showTavrinWindows;
    cameraPreview_->onHide = [self = QPointer(this)] {
        if (self) {
            self->setShowCameraPreview(false);
        }
    };
    levelTimer_.setInterval(1000 / 15);
    connect(&levelTimer_, &QTimer::timeout, this, [this] { assign(micLevel_, levelMonitor_->level()); });
    safetyTimer_.setInterval(RecordingSafety::tickIntervalMs);
    connect(&safetyTimer_, &QTimer::timeout, this, &RecordingCoordinator::safetyTick);
    observeInterruptions();
}

RecordingCoordinator::~RecordingCoordinator() {
    // Never leave a recorder running without its coordinator: a take still going is saved.
    if (recorder_ && recorder_->isRecording()) {
        try {
            const std::filesystem::path package = recorder_->stop();
            qCInfo(recordingLog, "Recording stopped: %s", package.filename().c_str());
        } catch (const std::exception& error) {
            qCCritical(recordingLog, "Stopping failed: %s", error.what());
        }
    }
    countdown_.clear();
    widget_.reset();
    cover_.reset();
    bar_.reset();
    picker_.reset();
    for (auto& job : jobs_) {
        job->thread.join();
    }
    levelMonitor_->stop();
}

void RecordingCoordinator::background(std::function<void()> work, std::function<void()> then) {
    std::erase_if(jobs_, [](const std::unique_ptr<Job>& job) {
        if (job->done->load()) {
            job->thread.join();
            return true;
        }
        return false;
    });
    auto job = std::make_unique<Job>();
    QPointer<RecordingCoordinator> self(this);
    job->thread = std::thread([work = std::move(work), then = std::move(then), self, done = job->done]() mutable {
        work();
        onMain(self, std::move(then));
        done->store(true);
    });
    jobs_.push_back(std::move(job));
}

// State

void RecordingCoordinator::setPhase(Phase phase) {
    const bool differs = phase_ != phase;
    phase_ = phase;
    Q_EMIT phaseAssigned(phase);
    if (differs) {
        Q_EMIT phaseChanged(phase);
        Q_EMIT changed();
    }
}

void RecordingCoordinator::setMode(std::optional<Mode> mode) { assign(mode_, mode); }

void RecordingCoordinator::setBarVisible(bool visible) { assign(isBarVisible_, visible); }

double RecordingCoordinator::elapsed() const { return clock_.elapsedSeconds(services_.nowMs()); }

bool RecordingCoordinator::hasStartedCapturing() const {
    return RecordingPhases::hasStartedCapturing(phase_, clock_.isSegmentRunning());
}

bool RecordingCoordinator::canStopNow() const { return RecordingPhases::canStopNow(phase_, recorder_ != nullptr); }

bool RecordingCoordinator::isCapturing() const { return RecordingPhases::isCapturing(phase_, recorder_ != nullptr); }

std::filesystem::path RecordingCoordinator::projectsFolder() const { return recordingsFolder(defaults_); }

// Events

std::unique_ptr<RecordingEventStream> RecordingCoordinator::recordingEvents() {
    QPointer<RecordingCoordinator> self(this);
    return events_.subscribe([self](std::function<void()> forget) { onMain(self, std::move(forget)); });
}

void RecordingCoordinator::emitEvent(const AIRecordingEvent& event) {
    events_.emit(event);
    Q_EMIT recordingEvent(event);
}

// Ending a take

void RecordingCoordinator::stopRecording(std::optional<std::string> reason, bool quietly) {
    if (!recorder_ || !RecordingPhases::isActive(phase_)) {
        return;
    }
    setPhase(Phase::finishing);
    const std::string source = TakeOptions::source(
        pendingTarget_ ? std::optional<CaptureTarget>(pendingTarget_->target) : std::nullopt);
    const std::int64_t seconds = TakeOptions::wholeSeconds(elapsed());
    auto recorder = recorder_;
    auto package = std::make_shared<std::filesystem::path>();
    auto failure = std::make_shared<std::exception_ptr>();
    background(
        [recorder, package, failure] {
            try {
                *package = recorder->stop();
            } catch (...) {
                *failure = std::current_exception();
            }
        },
        [this, recorder, package, failure, source, seconds, reason, quietly] {
            if (*failure) {
                if (recorder_ == recorder) {
                    recorder_.reset();
                    Q_EMIT changed();
                }
                const std::string message = describe(*failure);
                qCCritical(recordingLog, "Stopping failed: %s", message.c_str());
                if (services_.track) {
                    services_.track(Analytics::Event::recordingFailed(source, "stop", AnalyticsErrorInfo(*failure)));
                }
                finishUI();
                alert(RecordingTexts::failedTitle, message);
                return;
            }
            finishStop(recorder, *package, source, seconds, reason, quietly);
        });
}

void RecordingCoordinator::finishStop(const std::shared_ptr<ScreenRecorder>& recorder,
                                      const std::filesystem::path& package, const std::string& source,
                                      std::int64_t seconds, std::optional<std::string> reason, bool quietly) {
    if (recorder_ == recorder) {
        recorder_.reset();
        Q_EMIT changed();
    }
    const bool isFirst = Analytics::consumeIsFirst(defaults_, Analytics::Milestone::recording);
    if (services_.track) {
        services_.track(Analytics::Event::recordingFinished(source, seconds, isFirst));
    }
    qCInfo(recordingLog, "Recording stopped: %s", package.filename().c_str());
    if (!quietly) {
        presenter_.playSound("Purr");
    }
    RecordingPresenter* presenter = &presenter_;
    background(
        [presenter, package] {
            try {
                presenter->writePreview(package);
            } catch (const std::exception& error) {
                qCWarning(recordingLog, "Tavrin: preview failed: %s", error.what());
            }
        },
        [this, package, reason] {
            const std::optional<UUID> token = aiToken_;
            aiToken_.reset();
            if (token && aiRecordingWillFinish) {
                aiRecordingWillFinish(package, *token);
            }
            emitEvent(AIRecordingEvent::finished(package, token));
            finishUI();
            if (presenter_.prefersRecordingCards()) {
                closeBar();
                if (!presenter_.showRecordingCard(package)) {
                    presenter_.openProject(package);
                }
            } else {
                presenter_.openProject(package);
            }
            if (reason) {
                alert(RecordingTexts::stoppedTitle, RecordingSafety::stoppedWithReason(*reason));
            }
        });
}

void RecordingCoordinator::finishUI() {
    stopSafetyChecks();
    hasStarted_ = false;
    if (aiToken_) {
        const UUID token = *aiToken_;
        aiToken_.reset();
        emitEvent(AIRecordingEvent::endedWithoutProject(token));
    }
    if (services_.markRecording) {
        services_.markRecording(std::nullopt);
    }
    setPhase(Phase::idle);
    resetInputOverride();
    clock_.reset();
    pendingTarget_.reset();
    recordedRect_.reset();
    if (widget_) {
        widget_->orderOut();
    }
    assign(isWidgetRevealed_, false);
    hideCover();
    updateCameraPreview();
    Q_EMIT changed();
}

void RecordingCoordinator::resetInputOverride() {
    if (inputOverride_.isEmpty()) {
        return;
    }
    inputOverride_ = {};
    bumpInputs();
}

void RecordingCoordinator::bumpInputs() {
    ++inputsRevision_;
    Q_EMIT changed();
    refreshMicrophone();
    updateCameraPreview();
}

void RecordingCoordinator::togglePause() {
    if (!recorder_) {
        return;
    }
    const double now = services_.nowMs();
    if (phase_ == Phase::recording) {
        recorder_->pause();
        clock_.pause(now);
        setPhase(Phase::paused);
    } else if (phase_ == Phase::paused) {
        recorder_->resume();
        clock_.resume(now);
        setPhase(Phase::recording);
    }
}

void RecordingCoordinator::endTake(const std::shared_ptr<ScreenRecorder>& recorder) {
    background([recorder] { recorder->cancel(); },
               [this, recorder] {
                   if (recorder_ == recorder) {
                       recorder_.reset();
                   }
                   finishUI();
               });
}

void RecordingCoordinator::discardRecording() {
    if (!recorder_ || !RecordingPhases::isActive(phase_)) {
        return;
    }
    setPhase(Phase::finishing);
    endTake(recorder_);
}

void RecordingCoordinator::cancelRecording() {
    // Only a take that records or is paused: one being saved is not thrown away halfway.
    if (!recorder_ || !RecordingPhases::isActive(phase_)) {
        return;
    }
    auto recorder = recorder_;
    const int answer = presenter_.alert({RecordingTexts::deleteTitle, RecordingTexts::deleteMessage,
                                         {RecordingTexts::deleteButton, RecordingTexts::keepButton}});
    // The take may have ended while the alert was up.
    if (answer != 0 || recorder_ != recorder || !RecordingPhases::isActive(phase_)) {
        return;
    }
    setPhase(Phase::finishing);
    endTake(recorder);
}

void RecordingCoordinator::restartRecording() {
    if (!recorder_ || !pendingTarget_ || !RecordingPhases::isActive(phase_)) {
        return;
    }
    setPhase(Phase::finishing);
    hasStarted_ = false;
    stopSafetyChecks();
    auto old = recorder_;
    const PendingTarget target = *pendingTarget_;
    background([old] { old->cancel(); },
               [this, old, target] {
                   if (recorder_ == old) {
                       recorder_.reset();
                   }
                   setPhase(Phase::recording);
                   capture(target.target, target.name);
               });
}

void RecordingCoordinator::cancelCountdown() {
    // A take that already records is not left running without its phase: it is discarded; one being saved
    // reports its own end.
    if (recorder_) {
        if (RecordingPhases::isActive(phase_)) {
            discardRecording();
        }
        return;
    }
    setPhase(Phase::idle);
    resetInputOverride();
    countdown_.clear();
    pendingTarget_.reset();
    setMode(std::nullopt);
    layoutBar(false);
    const std::optional<UUID> token = aiToken_;
    aiToken_.reset();
    emitEvent(AIRecordingEvent::endedWithoutProject(token));
    Q_EMIT changed();
}

bool RecordingCoordinator::finishBeforeQuit(std::chrono::milliseconds deadline) {
    if (phase_ == Phase::countdown) {
        cancelCountdown();
    }
    stopRecording(std::nullopt, true);
    QElapsedTimer timer;
    timer.start();
    while (phase_ != Phase::idle || recorder_) {
        if (timer.elapsed() > deadline.count()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

void RecordingCoordinator::alert(const std::string& title, const std::string& message) {
    presenter_.alert({title, message, {}});
}

}  // namespace tavrin
