#pragma once

#include <QCoreApplication>
#include <QSettings>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>

#include "Support/MovieBuilder.h"
#include "Support/RecordingPackageBuilder.h"
#include "Support/TemporaryDirectory.h"
#include "TavrinCore/Editor/EditorModel.h"

namespace tavrin::testing {

// Runs the event loop until the condition holds or the deadline passes; true when it held.
inline bool pumpUntil(const std::function<bool()>& condition,
                      std::chrono::milliseconds deadline = std::chrono::milliseconds(20'000)) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// Runs the event loop for a while, for waits that are themselves the behaviour under test (debounced saves).
inline void pumpFor(std::chrono::milliseconds duration) {
    const auto end = std::chrono::steady_clock::now() + duration;
    while (std::chrono::steady_clock::now() < end) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

// The time of the undo history, moved by the test.
struct UndoClock {
    EditorModel::TimePoint now = std::chrono::steady_clock::time_point(std::chrono::hours(1));
    void advance(double seconds) {
        now += std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
    }
};

// A package with a screen recording of `frames` indexed pictures at 30 per second.
inline std::filesystem::path recordingPackage(const std::filesystem::path& at, int frames = 90) {
    return RecordingPackageBuilder(at).screen(pictureSpec(frames)).build();
}

// A model of the package with a manual playback clock, a settable undo clock and private settings.
struct ModelRig {
    std::shared_ptr<ManualPlaybackClock> clock = std::make_shared<ManualPlaybackClock>();
    std::shared_ptr<UndoClock> undoClock = std::make_shared<UndoClock>();
    std::shared_ptr<QSettings> settings;
    std::shared_ptr<EditorModel> model;

    ModelRig(const std::filesystem::path& package, const std::filesystem::path& settingsFile,
             EditorModel::Options options = {}) {
        settings = std::make_shared<QSettings>(QString::fromStdString(settingsFile.string()), QSettings::IniFormat);
        options.clock = clock;
        options.settings = settings;
        options.now = [undo = undoClock] { return undo->now; };
        model = EditorModel::make(package, std::move(options));
    }

    // Loads and waits until the model's own work is over.
    bool load() {
        bool done = false;
        model->load([&] { done = true; });
        return pumpUntil([&] { return done && model->pendingWork() == 0; });
    }
    bool quiet() {
        return pumpUntil([&] { return model->pendingWork() == 0 && !model->isRebuildingPlayers(); });
    }
};

}  // namespace tavrin::testing
