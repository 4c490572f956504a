#include <QDBusConnection>
#include <QDBusMessage>
#include <QSettings>

#include <gtest/gtest.h>

#include <future>

#include "RecordingEnvironment.h"
#include "Support/SessionBus.h"
#include "Support/MovieBuilder.h"
#include "Support/SyntheticCapture.h"
#include "Support/TemporaryDirectory.h"
#include "Tavrin/Recording/DesktopRecordingPresenter.h"
#include "Tavrin/Recording/FloatingPanel.h"
#include "Tavrin/Recording/RecordingCoordinator.h"
#include "Tavrin/Recording/RecordingWidget.h"
#include "Tavrin/Recording/TargetPicker.h"
#include "Tavrin/Recording/BarButtons.h"
#include "Tavrin/Recording/SleepWatcher.h"
#include "TavrinCore/AI/AIControlClient.h"
#include "TavrinCore/AI/AIControlListener.h"
#include "TavrinCore/AI/AIRecordingClaims.h"
#include "TavrinCore/Capture/DiskSpace.h"
#include "TavrinCore/Capture/LinuxCaptureBackend.h"
#include "TavrinCore/Media/ProjectMedia.h"
#include "TavrinCore/Media/VideoTrackDecoder.h"
#include "TavrinCore/Model/ProjectDocument.h"

namespace tavrin {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::waitWithEvents;
using Phase = RecordingPhase;

// Answers alerts with a chosen button and keeps what it was asked to show; previews are the desktop's own.
class ScriptedPresenter final : public RecordingPresenter {
public:
    explicit ScriptedPresenter(QSettings& defaults) : desktop(defaults) {}

    int alert(const Alert& alert) override {
        alerts.push_back(alert);
        shownAfterOpening.push_back(opened.size());
        return answer;
    }
    void playSound(const std::string& name) override { sounds.push_back(name); }
    void openProject(const fs::path& package) override {
        opened.push_back(package);
        desktop.openProject(package);
    }
    bool prefersRecordingCards() const override { return false; }
    bool showRecordingCard(const fs::path&) override { return false; }
    void writePreview(const fs::path& package) override { desktop.writePreview(package); }

    DesktopRecordingPresenter desktop;
    int answer = 0;
    std::vector<Alert> alerts;
    std::vector<std::size_t> shownAfterOpening;
    std::vector<std::string> sounds;
    std::vector<fs::path> opened;
};

// A volume with this many bytes free, for DiskSpace::ScopedVolumeStats.
DiskSpace::ScopedVolumeStats::Function freeBytes(std::uint64_t bytes) {
    return [bytes](const char*, struct statvfs* stats) {
        *stats = {};
        stats->f_frsize = 1;
        stats->f_bavail = bytes;
        return 0;
    };
}

PermissionSystem allowedEverything() {
    PermissionSystem system;
    system.screenPreflight = [] { return true; };
    system.screenRequest = [] { return true; };
    system.accessibilityTrusted = [] { return true; };
    system.mediaStatus = [](MediaType) { return MediaAuthorization::authorized; };
    system.mediaRequest = [](MediaType) { return true; };
    system.systemDialogShowing = [] { return false; };
    system.open = [](const std::string&) {};
    return system;
}

// A coordinator on the tests' desktop and sound server, recording into a folder of its own, with a private
// message bus standing in for the system bus.
class Coordinator : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(testing::RecordingEnvironment::pulse(), nullptr);
        bus = testing::SessionBus::shared();
        ASSERT_NE(bus, nullptr);
        ::setenv("TAVRIN_PROJECTS_DIR", folder.path().c_str(), 1);
        defaults = std::make_unique<QSettings>(QString::fromStdString((settingsFolder / "Tavrin.ini").string()),
                                               QSettings::IniFormat);
        defaults->setValue("recordMicrophone", false);
        presenter = std::make_unique<ScriptedPresenter>(*defaults);
        RecordingServices services = RecordingServices::live();
        services.permissions = allowedEverything();
        services.cameras = [] { return std::vector<CaptureDeviceInfo>{}; };
        services.track = [this](const Analytics::Event& event) { events.push_back(event); };
        services.markRecording = [this](const std::optional<fs::path>& package) { marks.push_back(package); };
        services.systemBus = [address = bus->address()] {
            return QDBusConnection::connectToBus(QString::fromStdString(address), QStringLiteral("tavrin-sleep"));
        };
        services.onlineDisplays = [this] { return online; };
        makeCoordinator(std::move(services));
    }
    void makeCoordinator(RecordingServices services) {
        this->services = services;
        coordinator.reset();
        coordinator = std::make_unique<RecordingCoordinator>(std::move(services), *presenter, *defaults);
    }
    void TearDown() override {
        coordinator.reset();
        ::unsetenv("TAVRIN_PROJECTS_DIR");
    }

    // Starts a take of an area of the main display and waits until its recorder runs.
    void startAreaTake() {
        coordinator->setPickedArea(Rect(100, 100, 320, 240), 1);
        coordinator->startArea(0);
        ASSERT_TRUE(waitWithEvents([&] { return coordinator->hasStarted(); }, 15s));
        EXPECT_EQ(coordinator->phase(), Phase::recording);
    }
    // Lets the take record for this much of its own time.
    void recordFor(double seconds) {
        const double until = coordinator->elapsed() + seconds;
        ASSERT_TRUE(waitWithEvents([&] { return coordinator->elapsed() >= until; }, 15s));
    }
    void waitIdle() { ASSERT_TRUE(waitWithEvents([&] { return coordinator->phase() == Phase::idle; }, 30s)); }
    std::vector<fs::path> packages() const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(folder.path())) {
            found.push_back(entry.path());
        }
        return found;
    }

    testing::TemporaryDirectory folder;
    testing::TemporaryDirectory settingsFolder;
    testing::SessionBus* bus = nullptr;
    std::unique_ptr<QSettings> defaults;
    std::unique_ptr<ScriptedPresenter> presenter;
    std::vector<Analytics::Event> events;
    std::vector<std::optional<fs::path>> marks;
    std::vector<std::uint32_t> online{1, 2};
    RecordingServices services;
    std::unique_ptr<RecordingCoordinator> coordinator;
    DiskSpace::ScopedVolumeStats freeSpace{testing::plentyOfFreeSpace};
};

TEST_F(Coordinator, RecordsAnAreaWithPauseAndOpensTheProjectThatPlays) {
    // Another application's window fills the area with the index 0b1010'0101'1010.
    testing::IndexWindow shown(*testing::RecordingEnvironment::desktop(), 100, 100, 320, 240, "Editor",
                               testing::RecordingEnvironment::desktop()->windowManagerPID());
    ASSERT_TRUE(shown.waitPlaced());
    shown.show(0b1010'0101'1010);
    std::vector<Phase> phases;
    QObject::connect(coordinator.get(), &RecordingCoordinator::phaseChanged,
                     [&](RecordingCoordinator::Phase phase) { phases.push_back(phase); });
    startAreaTake();
    ASSERT_EQ(marks.size(), 1u);
    ASSERT_TRUE(marks[0]);
    EXPECT_TRUE(coordinator->isSafetyTimerRunning());
    recordFor(1.2);
    coordinator->togglePause();
    EXPECT_EQ(coordinator->phase(), Phase::paused);
    const double paused = coordinator->elapsed();
    QTest::qWait(400);
    EXPECT_DOUBLE_EQ(coordinator->elapsed(), paused);
    coordinator->togglePause();
    EXPECT_EQ(coordinator->phase(), Phase::recording);
    recordFor(1.2);
    const std::int64_t seconds = TakeOptions::wholeSeconds(coordinator->elapsed());
    coordinator->stopRecording();
    EXPECT_EQ(coordinator->phase(), Phase::finishing);
    // A second stop and a pause while saving do nothing.
    coordinator->stopRecording();
    coordinator->togglePause();
    EXPECT_EQ(coordinator->phase(), Phase::finishing);
    waitIdle();
    EXPECT_EQ(phases, (std::vector<Phase>{Phase::recording, Phase::paused, Phase::recording, Phase::finishing,
                                          Phase::idle}));

    ASSERT_EQ(presenter->opened.size(), 1u);
    const fs::path package = presenter->opened[0];
    EXPECT_EQ(package.parent_path(), folder.path());
    EXPECT_TRUE(package.filename().string().starts_with("Area "));
    EXPECT_EQ(presenter->sounds, std::vector<std::string>{"Purr"});
    EXPECT_TRUE(presenter->alerts.empty());
    EXPECT_EQ(marks.back(), std::nullopt);
    EXPECT_FALSE(coordinator->recorder());
    EXPECT_FALSE(coordinator->isSafetyTimerRunning());
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0], Analytics::Event::recordingFinished("area", seconds, true));

    // The project opens and its recording plays: about 2.4 s of the 320 × 240 area, the pause cut out.
    const ProjectDocument document = ProjectDocument::open(package);
    EXPECT_NEAR(document.recordingDurationMs(), 2400, 600);
    const ProjectMedia media = ProjectMedia::prepareHost(document);
    EXPECT_EQ(media.videoSize, Size(320, 240));
    VideoTrackDecoder decoder(media.videoPath, 0);
    EXPECT_NE(decoder.frameAt(MediaTime::milliseconds(document.recordingDurationMs() - 100)), nullptr);
    ASSERT_NE(presenter->desktop.openedProject(), nullptr);
    const QImage preview(QString::fromStdString((package / "QuickLook/Preview.png").string()));
    EXPECT_EQ(preview.height(), DesktopRecordingPresenter::previewHeight);
    EXPECT_EQ(preview.width(), 1440);
    // The preview is the recorded window's picture, scaled: its cells read back as the index it showed.
    const QImage gray = preview.convertToFormat(QImage::Format_Grayscale8);
    EXPECT_EQ(testing::frameIndexFromPixels(gray.width(), gray.height(),
                                            [&](int x, int y) { return qGray(gray.pixel(x, y)); }),
              0b1010'0101'1010);
}

TEST_F(Coordinator, RestartAndDiscardLeaveOnlyTheKeptTake) {
    startAreaTake();
    const fs::path firstPackage = *coordinator->recorder()->projectPath();
    recordFor(0.5);
    coordinator->restartRecording();
    EXPECT_EQ(coordinator->phase(), Phase::finishing);
    EXPECT_FALSE(coordinator->hasStarted());
    ASSERT_TRUE(waitWithEvents([&] { return coordinator->hasStarted(); }, 20s));
    // Only the new take's package is left (it may have the old one's name when both began in one second).
    const fs::path secondPackage = *coordinator->recorder()->projectPath();
    EXPECT_EQ(packages(), std::vector<fs::path>{secondPackage});
    EXPECT_EQ(firstPackage.parent_path(), secondPackage.parent_path());
    EXPECT_EQ(coordinator->phase(), Phase::recording);
    // The recorded time starts again with the new take.
    EXPECT_LT(coordinator->elapsed(), 1.0);
    recordFor(0.5);
    coordinator->stopRecording();
    waitIdle();
    ASSERT_EQ(presenter->opened.size(), 1u);
    const fs::path kept = presenter->opened[0];

    startAreaTake();
    const fs::path discarded = *coordinator->recorder()->projectPath();
    coordinator->discardRecording();
    waitIdle();
    EXPECT_FALSE(fs::exists(discarded));
    EXPECT_EQ(packages(), std::vector<fs::path>{kept});
    EXPECT_EQ(presenter->opened.size(), 1u);

    // Cancelling asks first; keeping the take leaves it running.
    startAreaTake();
    presenter->answer = 1;
    coordinator->cancelRecording();
    EXPECT_EQ(coordinator->phase(), Phase::recording);
    EXPECT_EQ(presenter->alerts.back().title, "Delete this recording?");
    presenter->answer = 0;
    coordinator->cancelRecording();
    waitIdle();
    EXPECT_EQ(packages(), std::vector<fs::path>{kept});
}

TEST_F(Coordinator, SleepPausesTheTakeAndLowDiskStopsIt) {
    startAreaTake();
    recordFor(0.5);
    QDBusConnection login = QDBusConnection::connectToBus(QString::fromStdString(bus->address()),
                                                          QStringLiteral("login-manager"));
    ASSERT_TRUE(login.registerService(QString::fromLatin1(SleepWatcher::service)));
    QDBusMessage signal = QDBusMessage::createSignal(QString::fromLatin1(SleepWatcher::path),
                                                     QString::fromLatin1(SleepWatcher::interface),
                                                     QStringLiteral("PrepareForSleep"));
    signal << true;
    ASSERT_TRUE(login.send(signal));
    ASSERT_TRUE(waitWithEvents([&] { return coordinator->phase() == Phase::paused; }));
    // Nothing resumes it on wake.
    QDBusMessage wake = QDBusMessage::createSignal(QString::fromLatin1(SleepWatcher::path),
                                                   QString::fromLatin1(SleepWatcher::interface),
                                                   QStringLiteral("PrepareForSleep"));
    wake << false;
    login.send(wake);
    QTest::qWait(200);
    EXPECT_EQ(coordinator->phase(), Phase::paused);
    coordinator->togglePause();
    recordFor(0.5);

    // Half a gigabyte and more goes on; less stops the take and keeps what was recorded.
    DiskSpace::ScopedVolumeStats halfFull(freeBytes(500'000'000));
    coordinator->safetyTick();
    EXPECT_EQ(coordinator->phase(), Phase::recording);
    DiskSpace::ScopedVolumeStats nearlyFull(freeBytes(499'999'999));
    coordinator->safetyTick();
    EXPECT_EQ(coordinator->phase(), Phase::finishing);
    waitIdle();
    ASSERT_EQ(presenter->opened.size(), 1u);
    EXPECT_TRUE(fs::exists(presenter->opened[0] / "project.json"));
    ASSERT_EQ(presenter->alerts.size(), 1u);
    EXPECT_EQ(presenter->alerts[0].title, "Recording stopped");
    EXPECT_EQ(presenter->alerts[0].message,
              "Tavrin stopped recording because the disk is almost full (" + DiskSpace::format(499'999'999) +
                  " left). What was recorded up to then is saved.");
    // The project was opened before the alert.
    EXPECT_EQ(presenter->shownAfterOpening[0], 1u);
}

TEST_F(Coordinator, TooLittleDiskSpaceStartsNothing) {
    DiskSpace::ScopedVolumeStats small(freeBytes(999'999'999));
    coordinator->setPickedArea(Rect(100, 100, 320, 240), 1);
    coordinator->startArea(0);
    ASSERT_TRUE(waitWithEvents([&] { return !coordinator->isPreparing(); }));
    EXPECT_EQ(coordinator->phase(), Phase::idle);
    ASSERT_EQ(presenter->alerts.size(), 1u);
    EXPECT_EQ(presenter->alerts[0].title, "Couldn’t start recording");
    EXPECT_TRUE(presenter->alerts[0].message.starts_with("There’s only "));
    EXPECT_TRUE(packages().empty());
}

TEST_F(Coordinator, CountdownCancelsAndQuitSavesTheRunningTake) {
    auto stream = coordinator->recordingEvents();
    coordinator->setPickedArea(Rect(100, 100, 320, 240), 1);
    coordinator->startArea(3);
    ASSERT_TRUE(waitWithEvents([&] { return coordinator->phase() == Phase::countdown; }));
    coordinator->cancelCountdown();
    EXPECT_EQ(coordinator->phase(), Phase::idle);
    EXPECT_EQ(stream->poll(), AIRecordingEvent::endedWithoutProject(std::nullopt));
    EXPECT_FALSE(coordinator->pendingTarget());

    // Cancelling a countdown once the take records does not leave its recorder running.
    startAreaTake();
    const fs::path discarded = *coordinator->recorder()->projectPath();
    coordinator->cancelCountdown();
    waitIdle();
    EXPECT_FALSE(coordinator->recorder());
    EXPECT_FALSE(fs::exists(discarded));

    // Quitting during a take saves it.
    startAreaTake();
    recordFor(0.5);
    ASSERT_TRUE(coordinator->finishBeforeQuit());
    ASSERT_EQ(presenter->opened.size(), 1u);
    EXPECT_TRUE(fs::exists(presenter->opened[0] / "project.json"));
    EXPECT_EQ(stream->poll(), AIRecordingEvent::finished(presenter->opened[0], std::nullopt));
}

TEST_F(Coordinator, StopsWhenTheRecordedDisplayIsGoneForTwoSeconds) {
    startAreaTake();
    // A display that comes back in time keeps the take.
    online = {2};
    coordinator->checkRecordedDisplay();
    QTest::qWait(500);
    online = {1, 2};
    QTest::qWait(2000);
    EXPECT_EQ(coordinator->phase(), Phase::recording);
    // Another display going away changes nothing.
    online = {1};
    coordinator->checkRecordedDisplay();
    QTest::qWait(2300);
    EXPECT_EQ(coordinator->phase(), Phase::recording);
    online = {2};
    coordinator->checkRecordedDisplay();
    ASSERT_TRUE(waitWithEvents([&] { return coordinator->phase() != Phase::recording; }, 4s));
    waitIdle();
    ASSERT_EQ(presenter->alerts.size(), 1u);
    EXPECT_EQ(presenter->alerts[0].message,
              "Tavrin stopped recording because the display you were recording was disconnected. What was recorded "
              "up to then is saved.");
    EXPECT_EQ(presenter->opened.size(), 1u);
}

TEST_F(Coordinator, CoversTheScreenAroundTheRecordedAreaAndKeepsTheCoverOutOfTheTake) {
    auto backend = std::make_shared<LinuxCaptureBackend>();
    RecordingServices own = services;
    own.makeRecorder = [backend] { return std::make_unique<ScreenRecorder>(*backend); };
    makeCoordinator(own);
    coordinator->setHighlightRecordedArea(true);
    coordinator->setShowTavrinWindows(true);
    // The area on the side display: only that display is dimmed.
    coordinator->setPickedArea(Rect(2100, 200, 400, 300), 2);
    coordinator->startArea(0);
    ASSERT_TRUE(waitWithEvents([&] { return coordinator->hasStarted(); }, 15s));
    FloatingPanel* cover = coordinator->cover();
    ASSERT_NE(cover, nullptr);
    EXPECT_EQ(cover->geometry(), QRect(1920, 0, 1280, 1080));
    EXPECT_TRUE(cover->isVisible());
    const QImage picture = cover->grab().toImage();
    // Dimmed around the hole, clear inside it.
    EXPECT_EQ(qAlpha(picture.pixel(50, 50)), qRound(0.4 * 255));
    EXPECT_EQ(qAlpha(picture.pixel(180 + 200, 200 + 150)), 0);
    // Tavrin's windows are recorded, but not the cover.
    ASSERT_TRUE(backend->resolved());
    const std::vector<std::uint32_t> hidden = backend->resolved()->hiddenWindowIDs;
    EXPECT_NE(std::find(hidden.begin(), hidden.end(), static_cast<std::uint32_t>(cover->winId())), hidden.end());
    coordinator->stopRecording();
    waitIdle();
    EXPECT_EQ(coordinator->cover(), nullptr);
}

TEST_F(Coordinator, SettingsAreWrittenOnEveryAssignment) {
    coordinator->setMicrophoneID(std::string("usb-mic"));
    EXPECT_EQ(defaults->value("microphoneDeviceId").toString(), "usb-mic");
    coordinator->setMicrophoneID(std::nullopt);
    EXPECT_FALSE(defaults->contains("microphoneDeviceId"));
    coordinator->setSystemAudio(SystemAudioChoice::apps({}));
    EXPECT_EQ(defaults->value("systemAudio").toString(), "apps:");
    coordinator->setCountdownSeconds(5);
    coordinator->setMaxCameraHeight(720);
    coordinator->setHideDockIconWhileRecording(false);
    int notified = 0;
    QObject::connect(coordinator.get(), &RecordingCoordinator::changed, [&] { ++notified; });
    // The same value writes the key again but tells nobody.
    defaults->remove("recordingCountdownSeconds");
    coordinator->setCountdownSeconds(5);
    EXPECT_EQ(notified, 0);
    EXPECT_EQ(defaults->value("recordingCountdownSeconds").toInt(), 5);
    // A new coordinator reads them back.
    makeCoordinator(services);
    EXPECT_EQ(coordinator->settings().countdownSeconds, 5);
    EXPECT_EQ(coordinator->settings().maxCameraHeight, 720);
    EXPECT_FALSE(coordinator->settings().hideDockIconWhileRecording);
    EXPECT_EQ(coordinator->settings().systemAudio, SystemAudioChoice::apps({}));
    EXPECT_FALSE(coordinator->settings().microphoneID);
}

TEST_F(Coordinator, AsksForInputsInOrderAndRefusesAScreenTakeWithoutPermission) {
    std::vector<std::string> asked;
    std::mutex mutex;
    PermissionSystem system = allowedEverything();
    auto status = std::make_shared<std::map<MediaType, MediaAuthorization>>();
    (*status)[MediaType::audio] = MediaAuthorization::notDetermined;
    (*status)[MediaType::video] = MediaAuthorization::notDetermined;
    system.mediaStatus = [status, &mutex](MediaType type) {
        std::lock_guard lock(mutex);
        return status->at(type);
    };
    system.mediaRequest = [status, &asked, &mutex](MediaType type) {
        std::lock_guard lock(mutex);
        asked.push_back(type == MediaType::audio ? "microphone" : "camera");
        // The person refuses the camera.
        (*status)[type] = type == MediaType::audio ? MediaAuthorization::authorized : MediaAuthorization::denied;
        return type == MediaType::audio;
    };
    bool screenAllowed = false;
    system.screenPreflight = [&] { return screenAllowed; };
    RecordingServices changed = services;
    changed.permissions = system;
    changed.cameras = [] { return std::vector<CaptureDeviceInfo>{{"/dev/video7", "Desk Camera"}}; };
    makeCoordinator(changed);
    coordinator->setRecordMicrophone(true);
    coordinator->setRecordCamera(true);
    EXPECT_EQ(coordinator->access(PermissionKind::microphone), InputAccess::needsAccess);
    EXPECT_EQ(coordinator->access(PermissionKind::camera), InputAccess::needsAccess);

    // Without screen recording: both inputs are asked for, one after the other, then the start is refused.
    coordinator->setPickedArea(Rect(100, 100, 320, 240), 1);
    coordinator->startArea(0);
    ASSERT_TRUE(waitWithEvents([&] { return !coordinator->isPreparing(); }));
    EXPECT_EQ(asked, (std::vector<std::string>{"microphone", "camera"}));
    EXPECT_EQ(coordinator->phase(), Phase::idle);
    ASSERT_EQ(presenter->alerts.size(), 1u);
    EXPECT_EQ(presenter->alerts[0],
              (RecordingPresenter::Alert{"Tavrin can’t record your screen",
                                         "Allow Tavrin in System Settings › Privacy & Security, then try again.",
                                         {"Open System Settings", "Close"}}));
    EXPECT_EQ(coordinator->access(PermissionKind::camera), InputAccess::denied);
    EXPECT_EQ(coordinator->access(PermissionKind::microphone), InputAccess::ready);

    // With it, the take records the microphone but not the refused camera; nothing is asked again.
    screenAllowed = true;
    presenter->answer = 1;
    coordinator->startArea(0);
    ASSERT_TRUE(waitWithEvents([&] { return coordinator->hasStarted(); }, 15s));
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_NE(coordinator->recorder()->microphoneWriter(), nullptr);
    EXPECT_EQ(coordinator->recorder()->cameraWriter(), nullptr);
    coordinator->stopRecording();
    waitIdle();
    // The camera menu's check of a refused camera explains how to allow it.
    coordinator->verifyPermission(PermissionKind::camera);
    EXPECT_EQ(presenter->alerts.back().title, "Tavrin can’t use your webcam");
    EXPECT_EQ(presenter->alerts.back().buttons.back(), "Cancel");
}

// The AI control server's share of the flow, as a test double: a start request begins an AI take, a stop
// request stops it (or cancels its countdown), and a wait request answers with how the take ended.
class AIServer {
public:
    AIServer(RecordingCoordinator& coordinator, const std::string& socket)
        : coordinator_(coordinator),
          stream_(coordinator.recordingEvents()),
          listener_(socket, [this](const AIControlRequest& request, std::stop_token) { return handle(request); }) {}

    std::vector<AIRecordingEvent> seen;

private:
    AIControlReply onMain(const std::function<AIControlReply()>& work) {
        AIControlReply reply;
        QMetaObject::invokeMethod(&coordinator_, [&] { reply = work(); }, Qt::BlockingQueuedConnection);
        return reply;
    }
    AIControlReply handle(const AIControlRequest& request) {
        switch (request.kind) {
            case AIControlRequest::Kind::startRecording:
                return onMain([&] {
                    const UUID token = UUID::random();
                    if (auto refusal = coordinator_.startForAI(request.target, request.countdown, token, {})) {
                        return AIControlReply::failure(*refusal);
                    }
                    claims_.aiStarted(token);
                    AIControlReply reply;
                    reply.ok = true;
                    return reply;
                });
            case AIControlRequest::Kind::stopRecording:
                return onMain([&] {
                    if (coordinator_.phase() == RecordingPhase::countdown) {
                        coordinator_.cancelCountdown();
                    } else {
                        coordinator_.stopRecording();
                    }
                    AIControlReply reply;
                    reply.ok = true;
                    return reply;
                });
            case AIControlRequest::Kind::waitForRecording: {
                while (const auto event = stream_->next(std::chrono::seconds(30))) {
                    seen.push_back(*event);
                    claims_.handle(*event);
                    const auto status = claims_.beginWait();
                    if (status.kind == AIRecordingClaims::WaitStart::Kind::ready) {
                        AIControlReply reply;
                        reply.ok = true;
                        reply.projectPath = status.project.string();
                        return reply;
                    }
                    if (status.kind == AIRecordingClaims::WaitStart::Kind::ended) {
                        return AIControlReply::failure("ended");
                    }
                }
                return AIControlReply::failure("timed out");
            }
            default:
                return AIControlReply::failure("not served here");
        }
    }

    RecordingCoordinator& coordinator_;
    std::unique_ptr<RecordingEventStream> stream_;
    AIRecordingClaims claims_;
    AIControlListener listener_;
};

TEST_F(Coordinator, AnAITakeReportsItsEndOverTheControlSocket) {
    testing::TemporaryDirectory runtime;
    const std::string socket = (runtime / "control.sock").string();
    AIServer server(*coordinator, socket);
    const AIControlClient client(socket, [] { throw std::runtime_error("no start"); }, 1);
    const auto send = [&](const AIControlRequest& request) {
        auto reply = std::async(std::launch::async, [&client, request] { return client.send(request, {}); });
        EXPECT_TRUE(waitWithEvents([&] { return reply.wait_for(0ms) == std::future_status::ready; }, 40s));
        return reply.get();
    };

    // Refused: the area is off every display.
    EXPECT_EQ(send(AIControlRequest::startRecording(AIRecordTarget::area(5000, 5000, 300, 300), 0)).message,
              "That area isn't on any display.");

    // Asked for without a countdown, the person still sees one.
    ASSERT_TRUE(send(AIControlRequest::startRecording(AIRecordTarget::area(200, 200, 400, 300), 0)).ok);
    ASSERT_TRUE(waitWithEvents([&] { return coordinator->phase() == Phase::countdown; }));
    EXPECT_EQ(coordinator->countdown().total(), AIStartRules::minimumCountdown);
    EXPECT_TRUE(coordinator->isBarVisible());
    EXPECT_TRUE(coordinator->bar()->isVisible());
    EXPECT_EQ(send(AIControlRequest::startRecording(AIRecordTarget::display(std::nullopt), 0)).message,
              "A recording is already running.");
    ASSERT_TRUE(send(AIControlRequest::stopRecording()).ok);
    EXPECT_EQ(send(AIControlRequest::waitForRecording(30)).message, "ended");

    ASSERT_TRUE(send(AIControlRequest::startRecording(AIRecordTarget::display(std::nullopt), 0)).ok);
    ASSERT_TRUE(waitWithEvents([&] { return coordinator->hasStarted(); }, 20s));
    recordFor(0.5);
    ASSERT_TRUE(send(AIControlRequest::stopRecording()).ok);
    const AIControlReply finished = send(AIControlRequest::waitForRecording(30));
    ASSERT_TRUE(finished.ok) << finished.message.value_or("");
    ASSERT_EQ(presenter->opened.size(), 1u);
    EXPECT_EQ(finished.projectPath, presenter->opened[0].string());
    ASSERT_EQ(server.seen.size(), 2u);
    EXPECT_EQ(server.seen[0].kind, AIRecordingEvent::Kind::endedWithoutProject);
    EXPECT_EQ(server.seen[1].kind, AIRecordingEvent::Kind::finished);
    EXPECT_NE(server.seen[0].aiToken, server.seen[1].aiToken);
    EXPECT_FALSE(coordinator->aiToken());
}

}  // namespace
}  // namespace tavrin

namespace tavrin {
namespace {

// Runs the action of the menu item with the title, looking into submenus.
bool choose(const std::vector<MenuEntry>& entries, const QString& title) {
    for (const MenuEntry& entry : entries) {
        if (const auto* item = std::get_if<MenuEntry::Item>(&entry.value); item && item->title == title) {
            if (!item->action || !item->enabled) {
                return false;
            }
            item->action();
            return true;
        }
        if (const auto* submenu = std::get_if<MenuEntry::Submenu>(&entry.value); submenu && choose(submenu->entries, title)) {
            return true;
        }
    }
    return false;
}

TEST_F(Coordinator, AreaSizesApplySaveAndComeBack) {
    coordinator->setPickedArea(Rect(100, 100, 400, 300), 1);
    // A preset is placed around the area's centre, inside the display.
    ASSERT_TRUE(choose(coordinator->areaPresetEntries(), "1280 × 720"));
    EXPECT_EQ(coordinator->pickedArea(), Rect(0, 0, 1280, 720));
    EXPECT_FALSE(choose(coordinator->areaPresetEntries(), "2560 × 1440"));
    ASSERT_TRUE(choose(coordinator->areaPresetEntries(), "Fit to Screen"));
    EXPECT_EQ(coordinator->pickedArea(), Rect(0, 0, 1920, 1080));
    coordinator->setPickedArea(Rect(100, 100, 400, 300), 1);
    ASSERT_TRUE(choose(coordinator->savedSizeEntries(), "Save Current Size"));
    // The same size can't be saved twice.
    EXPECT_FALSE(choose(coordinator->savedSizeEntries(), "Save Current Size"));
    coordinator->setPickedArea(Rect(100, 100, 640, 480), 1);
    ASSERT_TRUE(choose(coordinator->savedSizeEntries(), "Save Current Size"));
    EXPECT_EQ(coordinator->savedAreaSizes(), (std::vector<Size>{Size(400, 300), Size(640, 480)}));
    ASSERT_TRUE(choose(coordinator->savedSizeEntries(), "400 × 300"));
    EXPECT_EQ(coordinator->pickedArea(), Rect(220, 190, 400, 300));
    // The area is remembered when a take of it starts, and comes back in a new run.
    coordinator->rememberArea();
    ASSERT_TRUE(choose(coordinator->savedSizeEntries(), "Delete 640 × 480"));
    makeCoordinator(services);
    EXPECT_EQ(coordinator->savedAreaSizes(), std::vector<Size>{Size(400, 300)});
    EXPECT_EQ(coordinator->pickedArea(), std::nullopt);
    coordinator->restoreArea();
    EXPECT_EQ(coordinator->pickedArea(), Rect(220, 190, 400, 300));
    // Unreadable saved sizes are skipped.
    defaults->setValue("recordingWindowSizePresets", QVariantList{QVariantList{1280.0, 720.0}, QVariantList{5.0},
                                                                  QString("x"), QVariantList{1280.0, 720.0}});
    makeCoordinator(services);
    EXPECT_EQ(coordinator->savedAreaSizes(), (std::vector<Size>{Size(1280, 720), Size(1280, 720)}));
    ASSERT_TRUE(choose(coordinator->savedSizeEntries(), "Delete 1280 × 720"));
    EXPECT_TRUE(coordinator->savedAreaSizes().empty());
}

}  // namespace
}  // namespace tavrin

namespace tavrin {
namespace {

TEST_F(Coordinator, TheWidgetShowsTheTakeAtTheBottomOfTheRecordedDisplay) {
    coordinator->setPickedArea(Rect(2100, 200, 400, 300), 2);
    coordinator->startArea(0);
    ASSERT_TRUE(waitWithEvents([&] { return coordinator->hasStarted(); }, 15s));
    FloatingPanel* widget = coordinator->widget();
    ASSERT_NE(widget, nullptr);
    EXPECT_TRUE(widget->isVisible());
    EXPECT_TRUE(coordinator->isWidgetRevealed());
    // Centred on the side display, its glass 56 points above the bottom.
    const QRect frame = widget->geometry();
    EXPECT_NEAR(frame.center().x(), 1920 + 640, 1);
    EXPECT_EQ(frame.bottom() + 1 - int(widget->glassMargin()), 1080 - 56);
    RecordingWidgetView* view = RecordingWidgetPanel::view(*widget);
    ASSERT_NE(view, nullptr);
    recordFor(1.1);
    ASSERT_TRUE(waitWithEvents([&] { return view->stopPill()->text() == "0:01"; }));
    view->pauseButton()->click();
    EXPECT_EQ(coordinator->phase(), Phase::paused);
    QTest::qWait(600);
    EXPECT_EQ(view->pauseButton()->symbol(), "play.fill");
    view->pauseButton()->click();
    EXPECT_EQ(coordinator->phase(), Phase::recording);
    view->stopPill()->click();
    EXPECT_TRUE(view->workingRow()->isVisible());
    EXPECT_FALSE(view->mainRow()->isVisible());
    waitIdle();
    EXPECT_FALSE(widget->isVisible());
    EXPECT_FALSE(coordinator->isWidgetRevealed());
    EXPECT_EQ(presenter->opened.size(), 1u);
}

}  // namespace
}  // namespace tavrin

namespace tavrin {
namespace {

TEST_F(Coordinator, TheBarChoosesAModeAndStartsFromThePickersControls) {
    QCursor::setPos(400, 400);
    coordinator->showBar();
    FloatingPanel* bar = coordinator->bar();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(coordinator->isBarVisible());
    // Fresh: centred on the main screen, its glass 56 points above the bottom.
    const QRect frame = bar->geometry();
    EXPECT_NEAR(frame.center().x(), 960, 1);
    EXPECT_EQ(frame.bottom() + 1 - int(bar->glassMargin()), 1080 - 56);
    const std::int64_t revision = coordinator->inputsRevision();
    coordinator->showBar();
    EXPECT_EQ(coordinator->inputsRevision(), revision);
    EXPECT_EQ(bar->geometry(), frame);

    // "2" twice enters and leaves window mode; Command+1 is not the bar's.
    EXPECT_TRUE(coordinator->handleBarKey(Qt::Key_2, Qt::NoModifier));
    EXPECT_EQ(coordinator->mode(), RecordingMode::window);
    EXPECT_EQ(coordinator->picker().model().mode(), PickerMode::window);
    EXPECT_TRUE(coordinator->handleBarKey(Qt::Key_2, Qt::NoModifier));
    EXPECT_EQ(coordinator->mode(), std::nullopt);
    EXPECT_FALSE(coordinator->handleBarKey(Qt::Key_1, Qt::ControlModifier));
    EXPECT_FALSE(coordinator->handleBarKey(Qt::Key_Return, Qt::NoModifier));

    // An area drawn in area mode starts from the start button beside it, and is remembered.
    coordinator->toggleMode(RecordingMode::area);
    EXPECT_EQ(coordinator->picker().model().mode(), PickerMode::area);
    coordinator->setPickedArea(Rect(300, 200, 480, 360), 1);
    QWidget* controls = coordinator->picker().buildControls(PickerChoice::areaOf(Rect(300, 200, 480, 360), 1), nullptr);
    auto* start = controls->findChild<RecordButton*>();
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(controls->width(), 272);
    start->click();
    delete controls;
    ASSERT_TRUE(waitWithEvents([&] { return coordinator->hasStarted(); }, 15s));
    EXPECT_FALSE(coordinator->isBarVisible());
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(coordinator->mode(), std::nullopt);
    EXPECT_EQ(coordinator->pendingTarget()->target, CaptureTarget::areaOf(1, Rect(300, 200, 480, 360)));
    EXPECT_EQ(defaults->value("recordingLastArea").toString(), "{{300, 200}, {480, 360}}");
    coordinator->stopRecording();
    waitIdle();

    // Return during a countdown starts the take at once; stepping back otherwise leaves the mode, then the bar.
    coordinator->showBar(RecordingMode::display);
    EXPECT_EQ(coordinator->picker().model().mode(), PickerMode::display);
    coordinator->startSelectedDisplay(2, 5);
    ASSERT_TRUE(waitWithEvents([&] { return coordinator->phase() == Phase::countdown; }));
    EXPECT_TRUE(coordinator->handleBarKey(Qt::Key_Return, Qt::NoModifier));
    EXPECT_EQ(coordinator->phase(), Phase::recording);
    ASSERT_TRUE(waitWithEvents([&] { return coordinator->hasStarted(); }, 15s));
    coordinator->discardRecording();
    waitIdle();
    coordinator->showBar(RecordingMode::window);
    coordinator->dismissStep();
    EXPECT_EQ(coordinator->mode(), std::nullopt);
    EXPECT_TRUE(coordinator->isBarVisible());
    coordinator->dismissStep();
    EXPECT_FALSE(coordinator->isBarVisible());
    EXPECT_FALSE(bar->isVisible());
}

}  // namespace
}  // namespace tavrin

namespace tavrin {
namespace {

// The titles of the checked items of a menu, looking into submenus.
std::vector<QString> checkedTitles(const std::vector<MenuEntry>& entries) {
    std::vector<QString> titles;
    for (const MenuEntry& entry : entries) {
        if (const auto* item = std::get_if<MenuEntry::Item>(&entry.value); item && item->checked) {
            titles.push_back(item->title);
        }
        if (const auto* submenu = std::get_if<MenuEntry::Submenu>(&entry.value)) {
            for (const QString& title : checkedTitles(submenu->entries)) {
                titles.push_back(title);
            }
        }
    }
    return titles;
}

TEST_F(Coordinator, BarMenusShowAndChangeTheSettings) {
    defaults->remove("recordMicrophone");
    makeCoordinator(services);
    EXPECT_EQ(checkedTitles(coordinator->optionsMenuEntries()),
              (std::vector<QString>{"Capture keystrokes", "Hide dock icon", "None", "None"}));
    ASSERT_TRUE(choose(coordinator->optionsMenuEntries(), "5 seconds"));
    EXPECT_EQ(coordinator->settings().countdownSeconds, 5);
    ASSERT_TRUE(choose(coordinator->optionsMenuEntries(), "Hide desktop icons"));
    EXPECT_TRUE(coordinator->settings().hideDesktopIcons);
    ASSERT_TRUE(choose(coordinator->optionsMenuEntries(), "All apps"));
    EXPECT_EQ(coordinator->settings().systemAudio, SystemAudioChoice::all());

    // The microphones of the sound server, the default first; choosing one records it.
    const std::vector<MenuEntry> microphones = coordinator->microphoneMenuEntries();
    ASSERT_GE(microphones.size(), 2u);
    const auto& first = std::get<MenuEntry::Item>(microphones[1].value);
    EXPECT_TRUE(first.title.endsWith(" (default)"));
    EXPECT_TRUE(first.checked);
    ASSERT_TRUE(choose(microphones, "None"));
    EXPECT_FALSE(coordinator->settings().recordMicrophone);
    EXPECT_EQ(checkedTitles(coordinator->microphoneMenuEntries()), std::vector<QString>{"None"});
    ASSERT_TRUE(choose(coordinator->microphoneMenuEntries(), first.title));
    EXPECT_TRUE(coordinator->settings().recordMicrophone);
    EXPECT_TRUE(coordinator->settings().microphoneID);
    // No camera: "None" is checked, then hiding the preview.
    EXPECT_EQ(checkedTitles(coordinator->cameraMenuEntries()), std::vector<QString>{"None"});
    ASSERT_TRUE(choose(coordinator->cameraMenuEntries(), "Hide camera preview"));
    EXPECT_FALSE(coordinator->settings().showCameraPreview);

    // Windows: one application's three windows in a submenu, sorted by name, upper case first.
    testing::X11Desktop& desktop = *testing::RecordingEnvironment::desktop();
    testing::IndexWindow a(desktop, 100, 100, 200, 150, "editor", desktop.windowManagerPID());
    testing::IndexWindow b(desktop, 400, 100, 200, 150, "editor", desktop.windowManagerPID());
    testing::IndexWindow c(desktop, 700, 100, 200, 150, "Clock", desktop.serverPID());
    for (testing::IndexWindow* window : {&a, &b, &c}) {
        ASSERT_TRUE(window->waitPlaced());
    }
    const std::vector<MenuEntry> windows = coordinator->windowsMenuEntries();
    ASSERT_EQ(windows.size(), 2u);
    EXPECT_EQ(std::get<MenuEntry::Item>(windows[0].value).title, "Clock");
    EXPECT_EQ(std::get<MenuEntry::Submenu>(windows[1].value).title, "editor");
    EXPECT_EQ(std::get<MenuEntry::Submenu>(windows[1].value).entries.size(), 2u);
    ASSERT_TRUE(choose(windows, "Clock"));
    EXPECT_EQ(coordinator->mode(), RecordingMode::window);
    EXPECT_EQ(coordinator->picker().model().selectedWindowID(), c.id());
    coordinator->closeBar();

    const std::vector<MenuEntry> devices = coordinator->deviceMenuEntries({}, [](const CaptureDeviceInfo&) {});
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_FALSE(choose(devices, "No iPhone connected by USB"));
}

}  // namespace
}  // namespace tavrin

namespace tavrin {
namespace {

TEST_F(Coordinator, AWindowPresetResizesTheWindowAroundItsCentre) {
    testing::X11Desktop& desktop = *testing::RecordingEnvironment::desktop();
    testing::IndexWindow editor(desktop, 200, 200, 400, 300, "Editor", desktop.windowManagerPID());
    ASSERT_TRUE(editor.waitPlaced());
    std::optional<CapturableWindow> window;
    for (const CapturableWindow& listed : services.windows(false)) {
        if (listed.id == editor.id()) {
            window = listed;
        }
    }
    ASSERT_TRUE(window);
    const std::vector<MenuEntry> entries = coordinator->windowPresetEntries(*window);
    EXPECT_EQ(std::get<MenuEntry::Header>(entries[0].value).title, "Resize window");
    ASSERT_TRUE(choose(entries, "800 × 600"));
    std::optional<CapturableWindow> resized;
    for (const CapturableWindow& listed : services.windows(false)) {
        if (listed.id == editor.id()) {
            resized = listed;
        }
    }
    ASSERT_TRUE(resized);
    EXPECT_EQ(resized->frame.size, Size(800, 600));
    EXPECT_EQ(resized->frame.center(), window->frame.center());
    // The picker's controls offer the presets beside the start button.
    QWidget* controls = coordinator->picker().buildControls(PickerChoice::windowOf(*resized),
                                                            nullptr);
    EXPECT_NE(controls->findChild<BarSymbolButton*>(QStringLiteral("resizeWindow")), nullptr);
    EXPECT_NE(controls->findChild<RecordButton*>(), nullptr);
    delete controls;
}

}  // namespace
}  // namespace tavrin

namespace tavrin {
namespace {

TEST_F(Coordinator, AWindowTakeIsNamedSafelyAfterItsApplication) {
    testing::X11Desktop& desktop = *testing::RecordingEnvironment::desktop();
    testing::IndexWindow odd(desktop, 300, 300, 320, 240, "../Notes/2024:draft", desktop.windowManagerPID());
    ASSERT_TRUE(odd.waitPlaced());
    std::optional<CapturableWindow> window;
    for (const CapturableWindow& listed : services.windows(false)) {
        if (listed.id == odd.id()) {
            window = listed;
        }
    }
    ASSERT_TRUE(window);
    coordinator->startWindow(*window, 0);
    ASSERT_TRUE(waitWithEvents([&] { return coordinator->hasStarted(); }, 15s));
    EXPECT_EQ(coordinator->pendingTarget()->name, "../Notes/2024:draft");
    coordinator->stopRecording();
    waitIdle();
    ASSERT_EQ(presenter->opened.size(), 1u);
    // The package lies in the recordings folder, its name made safe for a file name.
    EXPECT_EQ(presenter->opened[0].parent_path(), folder.path());
    EXPECT_TRUE(presenter->opened[0].filename().string().starts_with("-Notes-2024-draft ")) << presenter->opened[0];
}

}  // namespace
}  // namespace tavrin

namespace tavrin {
namespace {

TEST_F(Coordinator, CancellingATakeWhileItsRecorderStartsLeavesNothingRunning) {
    coordinator->setPickedArea(Rect(100, 100, 320, 240), 1);
    coordinator->startArea(0);
    ASSERT_TRUE(waitWithEvents([&] { return coordinator->recorder() != nullptr; }));
    // Still starting: the take can be stopped but has not begun.
    EXPECT_TRUE(coordinator->canStopNow());
    EXPECT_FALSE(coordinator->hasStartedCapturing());
    coordinator->cancelRecording();
    EXPECT_EQ(coordinator->phase(), Phase::finishing);
    waitIdle();
    QTest::qWait(200);
    EXPECT_EQ(coordinator->recorder(), nullptr);
    EXPECT_FALSE(coordinator->hasStarted());
    EXPECT_FALSE(coordinator->isSafetyTimerRunning());
    EXPECT_TRUE(packages().empty());
    EXPECT_TRUE(presenter->opened.empty());
}

}  // namespace
}  // namespace tavrin
