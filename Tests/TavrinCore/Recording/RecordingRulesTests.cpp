#include <gtest/gtest.h>

#include <QSettings>
#include <QTemporaryDir>

#include <thread>

#include "TavrinCore/Capture/DiskSpace.h"
#include "TavrinCore/Recording/AIStartRules.h"
#include "TavrinCore/Recording/RecordingEvents.h"
#include "TavrinCore/Recording/RecordingPhase.h"
#include "TavrinCore/Recording/RecordingSafety.h"
#include "TavrinCore/Recording/RecordingSettings.h"
#include "TavrinCore/Recording/SizeMenus.h"
#include "TavrinCore/Recording/TakeClock.h"
#include "TavrinCore/Recording/TakeOptions.h"

namespace tavrin {
namespace {

using Phase = RecordingPhase;

TEST(RecordingPhases, DeriveTheTakeStateFromThePhase) {
    struct Case {
        Phase phase;
        bool segmentRunning;
        bool hasRecorder;
        bool started;
        bool canStop;
        bool capturing;
    };
    const Case cases[] = {
        {Phase::idle, false, false, false, false, false},
        {Phase::countdown, false, false, false, false, false},
        // Starting: the recorder exists but has not started yet.
        {Phase::recording, false, true, false, true, true},
        {Phase::recording, true, true, true, true, true},
        {Phase::paused, false, true, true, true, true},
        {Phase::finishing, false, true, false, false, true},
        {Phase::finishing, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.phase));
        EXPECT_EQ(RecordingPhases::hasStartedCapturing(c.phase, c.segmentRunning), c.started);
        EXPECT_EQ(RecordingPhases::canStopNow(c.phase, c.hasRecorder), c.canStop);
        EXPECT_EQ(RecordingPhases::isCapturing(c.phase, c.hasRecorder), c.capturing);
    }
    EXPECT_EQ(RecordingPhases::modeFromRawValue("area"), RecordingMode::area);
    EXPECT_EQ(RecordingPhases::rawValue(RecordingMode::device), "device");
    EXPECT_EQ(RecordingPhases::modeFromRawValue("Area"), std::nullopt);
}

TEST(TakeClock, CountsRecordedTimeAcrossPauses) {
    TakeClock clock;
    clock.begin(1000);
    EXPECT_DOUBLE_EQ(clock.elapsedSeconds(11'000), 10);
    clock.pause(11'000);
    EXPECT_DOUBLE_EQ(clock.elapsedBeforePause(), 10);
    // Paused time does not count.
    EXPECT_DOUBLE_EQ(clock.elapsedSeconds(60'000), 10);
    clock.resume(60'000);
    EXPECT_DOUBLE_EQ(clock.elapsedSeconds(62'500), 12.5);
    clock.reset();
    EXPECT_DOUBLE_EQ(clock.elapsedSeconds(99'000), 0);
    EXPECT_FALSE(clock.isSegmentRunning());
}

TEST(TakeClock, FormatsTheClockText) {
    const std::pair<double, const char*> cases[] = {{0, "0:00"},         {59.9, "0:59"},       {599, "9:59"},
                                                    {600, "10:00"},      {3599, "59:59"},      {3600, "1:00:00"},
                                                    {3661, "1:01:01"},   {36000, "10:00:00"}};
    for (const auto& [seconds, text] : cases) {
        EXPECT_EQ(TakeClock::format(seconds), text) << seconds;
    }
}

class SettingsFile : public ::testing::Test {
protected:
    QTemporaryDir folder;
    QSettings settings{folder.filePath("Tavrin.ini"), QSettings::IniFormat};
};

TEST_F(SettingsFile, FirstLaunchReadsTheDefaults) {
    const RecordingSettings read = RecordingSettings::read(settings);
    EXPECT_EQ(read, RecordingSettings{});
    EXPECT_TRUE(read.recordMicrophone);
    EXPECT_FALSE(read.recordCamera);
    EXPECT_TRUE(read.captureKeystrokes);
    EXPECT_TRUE(read.showCameraPreview);
    EXPECT_EQ(read.maxCameraHeight, 1080);
    EXPECT_EQ(read.systemAudio, SystemAudioChoice::none());
    EXPECT_EQ(read.countdownSeconds, 0);
    EXPECT_TRUE(read.hideDockIconWhileRecording);
    EXPECT_FALSE(read.highlightRecordedArea);
}

TEST_F(SettingsFile, StoredValuesOfTheWrongTypeReadAsDefaults) {
    settings.setValue("recordMicrophone", "yes please");
    settings.setValue("maximumWebcamHeight", "tall");
    settings.setValue("recordingCountdownSeconds", 5);
    settings.setValue("captureKeystrokes", false);
    settings.setValue("showTavrinWindowsInRecordings", true);
    settings.setValue("microphoneDeviceId", "alsa_input.usb");
    settings.setValue("systemAudio", "apps:org.a,,org.b");
    settings.sync();
    QSettings reread(settings.fileName(), QSettings::IniFormat);
    const RecordingSettings read = RecordingSettings::read(reread);
    EXPECT_TRUE(read.recordMicrophone);
    EXPECT_EQ(read.maxCameraHeight, 1080);
    EXPECT_EQ(read.countdownSeconds, 5);
    EXPECT_FALSE(read.captureKeystrokes);
    EXPECT_TRUE(read.showTavrinWindows);
    EXPECT_EQ(read.microphoneID, "alsa_input.usb");
    EXPECT_EQ(read.systemAudio, SystemAudioChoice::apps({"org.a", "org.b"}));
}

TEST(SystemAudioChoice, StoredTextRoundTrips) {
    struct Case {
        std::optional<std::string> text;
        SystemAudioChoice choice;
    };
    const Case cases[] = {
        {"all", SystemAudioChoice::all()},
        {"none", SystemAudioChoice::none()},
        {std::nullopt, SystemAudioChoice::none()},
        {"ALL", SystemAudioChoice::none()},
        {"apps:", SystemAudioChoice::apps({})},
        {"apps:a,,b,", SystemAudioChoice::apps({"a", "b"})},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SystemAudioChoice::fromStored(c.text), c.choice) << c.text.value_or("(missing)");
    }
    EXPECT_EQ(SystemAudioChoice::apps({}).stored(), "apps:");
    EXPECT_EQ(SystemAudioChoice::apps({"a", "b"}).stored(), "apps:a,b");
    EXPECT_EQ(SystemAudioChoice::all().stored(), "all");
    EXPECT_EQ(SystemAudioChoice::none().stored(), "none");
}

TEST(RecordingsFolder, EnvironmentFirstThenTheChosenFolderThenTheDefault) {
    EXPECT_EQ(recordingsFolder(std::string("/env/takes"), std::string("/chosen")), "/env/takes");
    EXPECT_EQ(recordingsFolder(std::nullopt, std::string("/chosen")), "/chosen");
    EXPECT_EQ(recordingsFolder(std::nullopt, std::nullopt).filename(), "Tavrin Projects");
}

struct OptionsFixture : ::testing::Test {
    RecordingSettings settings;
    AIInputOverride override;
    TakeInputs inputs;
    OptionsFixture() {
        inputs.microphone = TakeInputs::Device{"mic-1"};
        inputs.microphoneAuthorized = true;
        inputs.accessibilityAuthorized = true;
        inputs.ownWindows = {101, 102, 103, 104};
    }
    ScreenRecorderOptions options(const CaptureTarget& target = CaptureTarget::display(1)) const {
        return TakeOptions::options(target, "Editor", settings, override, inputs);
    }
};

TEST_F(OptionsFixture, CopiesTheSettingsIntoTheRecordersOptions) {
    settings.hideDesktopIcons = true;
    settings.hidePrivateInfo = true;
    const ScreenRecorderOptions made = options();
    EXPECT_EQ(made.projectName, "Editor");
    EXPECT_TRUE(made.captureMicrophone);
    EXPECT_EQ(made.microphoneDeviceID, "mic-1");
    EXPECT_TRUE(made.excludeDesktopIcons);
    EXPECT_TRUE(made.hidesPrivateInfo);
    EXPECT_TRUE(made.captureKeystrokes);
    EXPECT_EQ(made.fps, 60);
    EXPECT_FALSE(made.cameraDeviceID);
    EXPECT_FALSE(made.includeOwnWindows);
    EXPECT_TRUE(made.hiddenOwnWindowIDs.empty());
}

TEST_F(OptionsFixture, LeavesOutInputsThatAreNotAllowed) {
    inputs.microphoneAuthorized = false;
    inputs.camera = TakeInputs::Device{"/dev/video0"};
    inputs.cameraAuthorized = false;
    settings.maxCameraHeight = 720;
    ScreenRecorderOptions made = options();
    EXPECT_FALSE(made.captureMicrophone);
    EXPECT_FALSE(made.microphoneDeviceID);
    EXPECT_FALSE(made.cameraDeviceID);
    EXPECT_EQ(made.maxCameraHeight, 1080);
    inputs.cameraAuthorized = true;
    made = options();
    EXPECT_EQ(made.cameraDeviceID, "/dev/video0");
    EXPECT_EQ(made.maxCameraHeight, 720);
    // Keystrokes need Accessibility and a screen.
    inputs.accessibilityAuthorized = false;
    EXPECT_FALSE(options().captureKeystrokes);
    inputs.accessibilityAuthorized = true;
    EXPECT_FALSE(options(CaptureTarget::externalDevice("phone")).captureKeystrokes);
}

TEST_F(OptionsFixture, HidesOwnWindowsByWhoAskedForThem) {
    settings.showTavrinWindows = true;
    // The user's setting: the widget is recorded; cover, prompter and badge are not.
    EXPECT_EQ(options().hiddenOwnWindowIDs, (std::vector<std::uint32_t>{101, 103, 104}));
    // An AI client's choice: the widget is hidden too.
    settings.showTavrinWindows = false;
    override.tavrinWindows = true;
    EXPECT_TRUE(options().includeOwnWindows);
    EXPECT_EQ(options().hiddenOwnWindowIDs, (std::vector<std::uint32_t>{101, 102, 103, 104}));
    override.tavrinWindows = false;
    settings.showTavrinWindows = true;
    EXPECT_FALSE(options().includeOwnWindows);
    EXPECT_TRUE(options().hiddenOwnWindowIDs.empty());
}

TEST(TakeOptions, SystemAudioOfChosenAppsThatRun) {
    const std::vector<RunningApp> running{{10, "org.a", "A"}, {11, "org.c", "C"}, {12, "org.a", "A"}, {13, "", "X"}};
    EXPECT_EQ(TakeOptions::systemAudio(SystemAudioChoice::apps({"org.a", "org.b"}), running),
              SystemAudio::apps({10, 12}));
    EXPECT_EQ(TakeOptions::systemAudio(SystemAudioChoice::apps({"org.b"}), running), SystemAudio::none());
    EXPECT_EQ(TakeOptions::systemAudio(SystemAudioChoice::all(), running), SystemAudio::all());
}

TEST(TakeOptions, ChoosesTheInputDevice) {
    const std::vector<std::string> devices{"default-mic", "usb-mic"};
    EXPECT_EQ(TakeOptions::chosenDevice(std::nullopt, true, std::string("usb-mic"), devices),
              TakeInputs::Device{"usb-mic"});
    // A device that is gone falls back to the default.
    EXPECT_EQ(TakeOptions::chosenDevice(std::nullopt, true, std::string("gone"), devices),
              TakeInputs::Device{"default-mic"});
    EXPECT_EQ(TakeOptions::chosenDevice(std::nullopt, false, std::nullopt, devices), std::nullopt);
    // The override decides over the setting, both ways.
    EXPECT_EQ(TakeOptions::chosenDevice(true, false, std::nullopt, devices), TakeInputs::Device{"default-mic"});
    EXPECT_EQ(TakeOptions::chosenDevice(false, true, std::nullopt, devices), std::nullopt);
    EXPECT_EQ(TakeOptions::chosenDevice(true, true, std::nullopt, {}), std::nullopt);
}

TEST(TakeOptions, NamesAndSources) {
    EXPECT_EQ(TakeOptions::displayName(RunningApp{50, "org.editor", "Editor"}, 7), "Editor");
    EXPECT_EQ(TakeOptions::displayName(RunningApp{7, "app.tavrin", "Tavrin"}, 7), "Display");
    EXPECT_EQ(TakeOptions::displayName(RunningApp{50, "org.x", ""}, 7), "Display");
    EXPECT_EQ(TakeOptions::displayName(std::nullopt, 7), "Display");
    EXPECT_EQ(TakeOptions::windowName(""), "Window");
    EXPECT_EQ(TakeOptions::windowName("Terminal"), "Terminal");
    EXPECT_EQ(TakeOptions::appsName({"org.none", "org.b"}, {{1, "org.b", "Bee"}}), "Bee");
    EXPECT_EQ(TakeOptions::appsName({"org.none"}, {{1, "org.b", "Bee"}}), "Tutorial");
    EXPECT_EQ(TakeOptions::source(std::nullopt), "unknown");
    EXPECT_EQ(TakeOptions::source(CaptureTarget::externalDevice("x")), "device");
    EXPECT_EQ(TakeOptions::source(CaptureTarget::apps(1, {"a"})), "apps");
    EXPECT_EQ(TakeOptions::wholeSeconds(2.5), 3);
    EXPECT_EQ(TakeOptions::wholeSeconds(2.49), 2);
    EXPECT_EQ(TakeOptions::wholeSeconds(10), 10);
}

TEST(RecordingSafety, LimitsAreExact) {
    EXPECT_TRUE(RecordingSafety::hasRoomToStart(1'000'000'000));
    EXPECT_FALSE(RecordingSafety::hasRoomToStart(999'999'999));
    EXPECT_TRUE(RecordingSafety::hasRoomToStart(std::nullopt));
    EXPECT_FALSE(RecordingSafety::mustStopForDisk(500'000'000));
    EXPECT_TRUE(RecordingSafety::mustStopForDisk(499'999'999));
    EXPECT_FALSE(RecordingSafety::mustStopForDisk(std::nullopt));
    // Checkpoints 5, 20, 35 s after the checks start.
    std::vector<int> checkpointSeconds;
    for (int tick = 1; tick <= 8; ++tick) {
        if (RecordingSafety::isCheckpointTick(tick)) {
            checkpointSeconds.push_back(tick * RecordingSafety::tickIntervalMs / 1000);
        }
    }
    EXPECT_EQ(checkpointSeconds, (std::vector<int>{5, 20, 35}));
}

TEST(RecordingSafety, ReasonTexts) {
    EXPECT_EQ(RecordingSafety::deviceGoneReason(std::string("Ann’s iPhone")),
              "Tavrin stopped recording because Ann’s iPhone was disconnected.");
    EXPECT_EQ(RecordingSafety::deviceGoneReason(std::nullopt),
              "Tavrin stopped recording because the device was disconnected.");
    EXPECT_EQ(RecordingSafety::diskFullReason(400'000'000),
              "Tavrin stopped recording because the disk is almost full (" + DiskSpace::format(400'000'000) +
                  " left).");
    EXPECT_EQ(RecordingSafety::stoppedWithReason("Because."), "Because. What was recorded up to then is saved.");
    EXPECT_EQ(RecordingTexts::inputRefused(true), "Tavrin can’t use your microphone");
    EXPECT_EQ(RecordingTexts::inputRefused(false), "Tavrin can’t use your webcam");
}

TEST(AIStartRules, RefusesInOrder) {
    const std::vector<AIStartRules::Screen> screens{{1, Rect(0, 0, 1920, 1080)}, {2, Rect(1920, 0, 1280, 1080)}};
    const std::vector<std::uint32_t> windows{40, 41};
    const auto refusal = [&](const AIRecordTarget& target, bool busy = false, bool allowed = true,
                             std::vector<std::string> apps = {"org.a"}) {
        return AIStartRules::refusal(target, busy, allowed, windows, screens, apps).value_or("");
    };
    EXPECT_EQ(refusal(AIRecordTarget::display(9), true, false), "A recording is already running.");
    EXPECT_EQ(refusal(AIRecordTarget::display(9), false, false).substr(0, 35), "Tavrin can't record the screen yet:");
    EXPECT_EQ(refusal(AIRecordTarget::window(42)), "That window is gone.");
    EXPECT_EQ(refusal(AIRecordTarget::window(41)), "");
    // Too small is told before off every screen.
    EXPECT_EQ(refusal(AIRecordTarget::area(9000, 0, 149, 400)), "The area must be at least 150 × 150 points.");
    EXPECT_EQ(refusal(AIRecordTarget::area(9000, 0, 150, 150)), "That area isn't on any display.");
    EXPECT_EQ(refusal(AIRecordTarget::display(9)), "That display is gone.");
    EXPECT_EQ(refusal(AIRecordTarget::display(std::nullopt)), "");
    EXPECT_EQ(refusal(AIRecordTarget::apps(2), false, true, {}), "No apps were given to record.");
    EXPECT_EQ(refusal(AIRecordTarget::apps(std::nullopt)), "");
}

TEST(AIStartRules, CountdownAndTheAreasScreen) {
    EXPECT_EQ(AIStartRules::countdown(-5), 0);
    EXPECT_EQ(AIStartRules::countdown(30), 10);
    EXPECT_EQ(AIStartRules::countdown(4), 4);
    const std::vector<AIStartRules::Screen> screens{{1, Rect(0, 0, 1920, 1080)}, {2, Rect(1920, 0, 1280, 1080)}};
    // Spanning both: the first in the system's order.
    EXPECT_EQ(AIStartRules::screenOf(Rect(1800, 100, 400, 300), screens)->displayID, 1u);
    EXPECT_EQ(AIStartRules::screenOf(Rect(2000, 100, 400, 300), screens)->displayID, 2u);
    EXPECT_FALSE(AIStartRules::screenOf(Rect(0, 2000, 400, 300), screens));
}

TEST(RecordingEventHub, EverySubscriberGetsEveryEventOnce) {
    RecordingEventHub hub;
    const UUID token = UUID::random();
    // Nobody listens: lost.
    hub.emit(AIRecordingEvent::endedWithoutProject(token));
    std::vector<std::function<void()>> removals;
    const auto later = [&](std::function<void()> work) { removals.push_back(std::move(work)); };
    auto first = hub.subscribe(later);
    auto second = hub.subscribe(later);
    EXPECT_EQ(first->poll(), std::nullopt);
    hub.emit(AIRecordingEvent::finished("/p/Take.tavrin", token));
    EXPECT_EQ(first->poll(), AIRecordingEvent::finished("/p/Take.tavrin", token));
    EXPECT_EQ(first->poll(), std::nullopt);
    // A reader on another thread waits for it.
    std::optional<AIRecordingEvent> read;
    std::thread reader([&] {
        read = second->next(std::chrono::seconds(5));
        read = second->next(std::chrono::seconds(5));
    });
    hub.emit(AIRecordingEvent::endedWithoutProject(std::nullopt));
    reader.join();
    EXPECT_EQ(read, AIRecordingEvent::endedWithoutProject(std::nullopt));
    // A subscriber that stops listening is forgotten once the removal runs.
    first.reset();
    ASSERT_EQ(removals.size(), 1u);
    EXPECT_EQ(hub.subscriberCount(), 2u);
    removals.front()();
    EXPECT_EQ(hub.subscriberCount(), 1u);
}

}  // namespace
}  // namespace tavrin

namespace tavrin {
namespace {

// The titles, checks and enabled states of a menu, one line per entry, submenus indented.
std::vector<std::string> outline(const std::vector<SizeMenuEntry>& entries, const std::string& indent = "") {
    std::vector<std::string> lines;
    for (const SizeMenuEntry& entry : entries) {
        switch (entry.kind) {
            case SizeMenuEntry::Kind::separator:
                lines.push_back(indent + "---");
                break;
            case SizeMenuEntry::Kind::header:
                lines.push_back(indent + "# " + entry.title);
                break;
            case SizeMenuEntry::Kind::item:
            case SizeMenuEntry::Kind::submenu:
                lines.push_back(indent + (entry.checked ? "[x] " : "[ ] ") + entry.title +
                                (entry.enabled ? "" : " (off)"));
                break;
        }
        for (const std::string& line : outline(entry.entries, indent + "  ")) {
            lines.push_back(line);
        }
    }
    return lines;
}

const SizeMenuEntry& find(const std::vector<SizeMenuEntry>& entries, const std::string& title) {
    for (const SizeMenuEntry& entry : entries) {
        if (entry.title == title) {
            return entry;
        }
    }
    throw std::runtime_error("no entry " + title);
}

TEST(SizeMenus, PresetsOnAFullHDDisplay) {
    const auto entries = SizeMenus::presets(Size(1280, 720), Size(1920, 1080));
    const std::vector<std::string> lines = outline(entries);
    ASSERT_GE(lines.size(), 8u);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 8),
              (std::vector<std::string>{"[x] 1280 × 720", "[ ] 1920 × 1080", "[ ] 2560 × 1440 (off)", "---",
                                        "[ ] 16:9 Landscape", "  [ ] Fit to Screen", "  ---", "  [x] 1280 × 720"}));
    // The groups are never checked, also when they hold the current size.
    EXPECT_FALSE(find(entries, "16:9 Landscape").checked);
    EXPECT_EQ(find(find(entries, "16:9 Landscape").entries, "Fit to Screen").size, Size(1920, 1080));
    EXPECT_EQ(find(find(entries, "1:1 Square").entries, "Fit to Screen").size, Size(1080, 1080));
    EXPECT_EQ(find(entries, "1920 × 1080").action, SizeMenuEntry::Action::apply);
    // No display: nothing fits.
    for (const SizeMenuEntry& entry : SizeMenus::presets(std::nullopt, Size(0, 0))) {
        if (entry.kind == SizeMenuEntry::Kind::item) {
            EXPECT_FALSE(entry.enabled) << entry.title;
        }
    }
    const auto window = SizeMenus::windowPresets(Size(1920, 1080), Size(1920, 1055));
    EXPECT_EQ(outline(window)[0], "# Resize window");
    EXPECT_EQ(outline(window)[2], "[x] 1920 × 1080 (off)");
}

TEST(SizeMenus, SavedSizes) {
    EXPECT_EQ(outline(SizeMenus::saved({}, Size(400, 300))),
              (std::vector<std::string>{"[ ] No saved sizes (off)", "---", "[ ] Save Current Size"}));
    EXPECT_EQ(outline(SizeMenus::saved({}, std::nullopt)),
              (std::vector<std::string>{"[ ] No saved sizes (off)", "---", "[ ] Save Current Size (off)"}));
    const std::vector<Size> saved{Size(1280.6, 720.4), Size(400, 300), Size(1280, 720)};
    EXPECT_EQ(outline(SizeMenus::saved(saved, Size(400, 300))),
              (std::vector<std::string>{"[ ] 1280 × 720", "[x] 400 × 300", "[ ] 1280 × 720", "---",
                                        "[ ] Save Current Size (off)", "[ ] Delete Saved Sizes",
                                        "  [ ] Delete 1280 × 720", "  [ ] Delete 400 × 300",
                                        "  [ ] Delete 1280 × 720"}));
    const auto withFraction = SizeMenus::saved(saved, Size(1280.6, 720.4));
    EXPECT_TRUE(withFraction[0].checked);
    EXPECT_FALSE(withFraction[2].checked);
    EXPECT_EQ(find(withFraction, "Save Current Size").action, SizeMenuEntry::Action::save);
    EXPECT_EQ(SizeMenus::removing({Size(1280, 720), Size(400, 300), Size(1280, 720)}, Size(1280, 720)),
              std::vector<Size>{Size(400, 300)});
}

TEST(SizeMenus, RemembersAndRestoresTheArea) {
    EXPECT_EQ(SizeMenus::rectText(Rect(100, 200.5, 300, 400)), "{{100, 200.5}, {300, 400}}");
    EXPECT_EQ(SizeMenus::rectFromText("{{100, 200.5}, {300, 400}}"), Rect(100, 200.5, 300, 400));
    EXPECT_EQ(SizeMenus::rectFromText("{{-10, 2e1}, {3, 4}}"), Rect(-10, 20, 3, 4));
    EXPECT_EQ(SizeMenus::rectFromText("{{1, 2}, {3}}"), std::nullopt);
    EXPECT_FALSE(SizeMenus::isRemembered(Rect(0, 0, 149, 400)));
    EXPECT_TRUE(SizeMenus::isRemembered(Rect(0, 0, 150, 150)));
    const Rect display(1920, 0, 1280, 1080);
    EXPECT_EQ(SizeMenus::restoredArea("{{3000, 100.4}, {400, 300}}", display), Rect(3000, 100, 200, 301));
    // Clipped below the minimum, off the display, or with the display gone: nothing.
    EXPECT_EQ(SizeMenus::restoredArea("{{3100, 100}, {400, 300}}", display), std::nullopt);
    EXPECT_EQ(SizeMenus::restoredArea("{{0, 100}, {400, 300}}", display), std::nullopt);
    EXPECT_EQ(SizeMenus::restoredArea("{{2000, 100}, {400, 300}}", std::nullopt), std::nullopt);
}

}  // namespace
}  // namespace tavrin

#include "TavrinCore/Recording/BarMenuRules.h"

namespace tavrin {
namespace {

TEST(BarMenuRules, WindowsGroupByApplicationUpperCaseFirst) {
    const auto window = [](std::uint32_t id, std::int32_t pid, std::string app, std::string title) {
        return CapturableWindow{id, pid, std::move(app), std::move(title), Rect(0, 0, 100, 100)};
    };
    const std::vector<CapturableWindow> windows{window(1, 10, "editor", "a.txt"), window(2, 11, "Terminal", ""),
                                                window(3, 10, "editor", "b.txt"), window(4, 12, "editor", "")};
    const auto groups = BarMenuRules::windowGroups(windows);
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].appName, "Terminal");
    EXPECT_EQ(groups[1].appName, "editor");
    EXPECT_EQ(groups[1].windows.size(), 3u);
    EXPECT_EQ(groups[1].windows[1].id, 3u);
    EXPECT_EQ(BarMenuRules::windowTitle(groups[1].windows[2]), "editor");
}

TEST(BarMenuRules, AudioAppsAndTheirSelection) {
    const std::vector<RunningApp> running{{1, "org.zed", "Zed"}, {2, "", "NoID"}, {3, "app.tavrin", "Tavrin"},
                                          {4, "org.b", "beta"}, {5, "org.a", "Alpha"}};
    const auto apps = BarMenuRules::audioApps(running, "app.tavrin");
    ASSERT_EQ(apps.size(), 3u);
    EXPECT_EQ(apps[0].name, "Alpha");
    EXPECT_EQ(apps[1].name, "Zed");
    EXPECT_EQ(apps[2].name, "beta");
    EXPECT_EQ(BarMenuRules::toggled({"org.a"}, "org.b"), (std::vector<std::string>{"org.a", "org.b"}));
    EXPECT_EQ(BarMenuRules::toggled({"org.a", "org.b"}, "org.a"), std::vector<std::string>{"org.b"});
    EXPECT_EQ(BarMenuRules::deviceTitle("Desk Camera", true), "Desk Camera (default)");
}

}  // namespace
}  // namespace tavrin

#include "TavrinCore/Recording/WindowResizeRules.h"

namespace tavrin {
namespace {

TEST(WindowResizeRules, ChoosesTheScreenAndJudgesTheAnswer) {
    const std::vector<Rect> screens{Rect(0, 0, 1920, 1080), Rect(1920, 0, 1920, 1080)};
    // Equal halves on both: the first screen.
    EXPECT_EQ(WindowResizeRules::screenHolding(Rect(1820, 100, 200, 100), screens), 0u);
    EXPECT_EQ(WindowResizeRules::screenHolding(Rect(1900, 100, 200, 100), screens), 1u);
    EXPECT_EQ(WindowResizeRules::screenHolding(Rect(9000, 100, 200, 100), screens), 0u);
    EXPECT_EQ(WindowResizeRules::screenHolding(Rect(0, 0, 1, 1), {}), std::nullopt);

    const Rect window(100, 100, 400, 300);
    const Rect bounds(0, 25, 1920, 1055);
    const Rect target = WindowResizeRules::target(window, Size(1280, 720), bounds);
    EXPECT_EQ(target, Rect(0, 25, 1280, 720));
    using Kind = WindowResizeRules::Outcome::Kind;
    // Refused: back to the old origin.
    EXPECT_EQ(WindowResizeRules::outcome(window, target, Rect(0, 25, 400, 300), bounds),
              (WindowResizeRules::Outcome{Kind::restore, Rect(100, 100, 400, 300)}));
    EXPECT_EQ(WindowResizeRules::outcome(window, target, Rect(0, 25, 1280, 720), bounds).kind, Kind::done);
    // A minimum size larger than asked: centred on the old centre.
    EXPECT_EQ(WindowResizeRules::outcome(window, Rect(200, 200, 200, 150), Rect(200, 200, 300, 250), bounds),
              (WindowResizeRules::Outcome{Kind::recentre, Rect(150, 125, 300, 250)}));
}

}  // namespace
}  // namespace tavrin
