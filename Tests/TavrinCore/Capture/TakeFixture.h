#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CaptureTestSupport.h"
#include "Support/SyntheticCapture.h"
#include "Support/TemporaryDirectory.h"
#include "TavrinCore/Capture/DiskSpace.h"
#include "TavrinCore/Capture/ScreenRecorder.h"

namespace tavrin::testing {

constexpr std::int64_t second = 1'000'000'000;
constexpr std::int64_t millisecond = 1'000'000;

// An input logger that remembers what the take asked of it.
class RecordingInputLog final : public TakeInputLog {
public:
    void start(const std::filesystem::path& folder, bool keys) override {
        cursorsFolder = folder;
        askedForKeys = keys;
    }
    void setPaused(bool paused) override { pauses.push_back(paused); }
    void stop() override { stopped = true; }
    InputLogSnapshot snapshot() const override {
        ++snapshots;
        return logs;
    }
    bool capturesKeys() const override { return askedForKeys; }

    InputLogSnapshot logs;
    std::filesystem::path cursorsFolder;
    bool askedForKeys = false;
    std::vector<bool> pauses;
    bool stopped = false;
    mutable std::atomic<int> snapshots{0};
};

// A take driven by the test on a clock of its own: a 32 × 24 point area at scale 2 (64 × 48 pixels) of display
// 7, with scripted screen, microphone and system-audio sources. Free disk space is plentiful unless a test says
// otherwise.
class TakeFixture : public ::testing::Test {
protected:
    TakeFixture() {
        backend.area.bounds = {100, 50, 32, 24};
        backend.area.scale = 2;
        backend.area.displayID = 7;
        backend.area.hiddenWindowIDs = {11, 12};
        auto screenSource = std::make_unique<ScriptedSource>();
        auto microphoneSource = std::make_unique<ScriptedSource>();
        auto systemSource = std::make_unique<ScriptedSource>();
        screen = screenSource.get();
        microphone = microphoneSource.get();
        system = systemSource.get();
        backend.screen = std::move(screenSource);
        backend.microphone = std::move(microphoneSource);
        backend.systemAudio = std::move(systemSource);
    }

    ScreenRecorder::Options options() const {
        ScreenRecorder::Options options(CaptureTarget::display(7));
        options.projectName = "Demo";
        options.fps = 30;
        options.systemAudio = SystemAudio::all();
        return options;
    }

    ScreenRecorder& start(const ScreenRecorder::Options& options) {
        recorder = std::make_unique<ScreenRecorder>(backend, ScreenRecorder::Environment{&clock, &inputLog});
        recorder->setOnError([this](const StudioError& error) {
            std::lock_guard guard(errorMutex);
            errors.push_back(error.description());
        });
        recorder->start(options, folder.path());
        return *recorder;
    }
    ScreenRecorder& start() { return start(options()); }

    // A screen picture captured at a host time, delivered with the clock there.
    void picture(int index, std::int64_t at, std::optional<CaptureFrameStatus> status = CaptureFrameStatus::complete) {
        advanceTo(at);
        if (const HLSSegmentWriter* writer = recorder->videoWriter()) {
            waitUntilReady(*writer);
        }
        screen->deliver(pictures.frame(index, at, status));
    }
    // 10 ms of microphone and system audio captured from a host time, delivered as it ends.
    void sound(std::int64_t at) {
        advanceTo(at + 10 * millisecond);
        if (const HLSSegmentWriter* writer = recorder->microphoneWriter()) {
            waitUntilReady(*writer);
            microphone->deliver(CaptureOutputType::microphone, microphoneTone.buffer(at, 480, samples));
        }
        if (const HLSSegmentWriter* writer = recorder->systemAudioWriter()) {
            waitUntilReady(*writer);
            system->deliver(CaptureOutputType::audio, systemTone.buffer(at, 480, samples));
        }
    }
    // Delivers, in the order they are captured, the pictures at `origin` + k / 30 s (showing k) and the sound
    // of every 10 ms from `from` until `to`.
    void play(std::int64_t origin, std::int64_t from, std::int64_t to) {
        std::int64_t k = (from - origin) * 30 / second;
        while (origin + k * second / 30 < from) {
            ++k;
        }
        std::int64_t nextSound = from;
        for (;;) {
            const std::int64_t nextPicture = origin + k * second / 30;
            if (nextPicture >= to && nextSound >= to) {
                return;
            }
            if (nextPicture < to && nextPicture <= nextSound + 10 * millisecond) {
                picture(static_cast<int>(k), nextPicture);
                ++k;
            } else {
                sound(nextSound);
                nextSound += 10 * millisecond;
            }
        }
    }
    void advanceTo(std::int64_t at) { clock.set(std::max(clock.nowNs(), at)); }

    std::vector<std::string> reportedErrors() {
        std::lock_guard guard(errorMutex);
        return errors;
    }

    TemporaryDirectory folder;
    ManualClock clock{1'000 * second};
    SyntheticBackend backend;
    ScriptedSource* screen = nullptr;
    ScriptedSource* microphone = nullptr;
    ScriptedSource* system = nullptr;
    RecordingInputLog inputLog;
    IndexPictures pictures{64, 48};
    ToneBursts microphoneTone{0, 440, 0.5, 0.3, 1};
    ToneBursts systemTone{0, 660, 0.5, 0.3, 2};
    std::vector<float> samples;
    std::unique_ptr<ScreenRecorder> recorder;
    std::mutex errorMutex;
    std::vector<std::string> errors;
    // Plenty of free space.
    DiskSpace::ScopedVolumeStats freeSpace{plentyOfFreeSpace};
};

}  // namespace tavrin::testing
