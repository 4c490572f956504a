#include <gtest/gtest.h>

#include "CaptureTestSupport.h"
#include "Support/TemporaryDirectory.h"
#include "TakeFixture.h"
#include "TavrinCore/Capture/ScreenRecorder.h"
#include "TavrinCore/Foundation/JSONTree.h"
#include "TavrinCore/Media/CompositionAudioRenderer.h"
#include "TavrinCore/Media/CompositionChecks.h"
#include "TavrinCore/Media/CompositionVideoReader.h"
#include "TavrinCore/Media/MultiCompositionBuilder.h"
#include "TavrinCore/Media/ProjectMedia.h"
#include "TavrinCore/Model/ProjectDocument.h"

namespace fs = std::filesystem;

namespace tavrin {
namespace {

using testing::millisecond;
using testing::readFile;
using testing::ScopedEnvironment;
using testing::second;

class Take : public testing::TakeFixture {
protected:
    ScopedEnvironment caches{"XDG_CACHE_HOME", (folder / "caches").string()};

    std::string failure(const std::function<void()>& action) {
        try {
            action();
        } catch (const std::exception& error) {
            return error.what();
        }
        return "no error";
    }
    JSONTree metadata(const fs::path& package) {
        return JSONTree::parse(readFile(package / "recording/metadata.json"));
    }
    void waitForError() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (reportedErrors().empty() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // The first session of the take in the metadata.
    static const JSONTree& takeSession(const JSONTree& metadata) { return metadata.find("sessions")->arrayIf()->front(); }
};

// The index a composition shows at an output time in seconds.
std::optional<int> indexAtSeconds(CompositionVideoReader& reader, int track, double seconds) {
    return testing::indexAt(reader, track, seconds * 1000);
}

TEST_F(Take, ChannelsLineUpAroundAPauseAndTheProjectPlays) {
    ScreenRecorder& take = start();
    const std::int64_t begin = clock.nowNs();
    const std::int64_t origin = begin + 100 * millisecond;
    microphoneTone.startNs = origin;
    systemTone.startNs = origin;

    // Sound before the first picture, and a picture that is not complete, start nothing.
    for (std::int64_t at = begin; at < begin + 60 * millisecond; at += 10 * millisecond) {
        sound(at);
    }
    picture(-1, begin + 70 * millisecond, CaptureFrameStatus::started);
    EXPECT_EQ(take.takeRecordingMs(), std::nullopt);
    play(origin, origin, origin + 2500 * millisecond);
    EXPECT_NEAR(*take.takeRecordingMs(), 2500, 1);

    // Paused from 2.5 s to 3.7 s of the take; a picture captured in the pause and delivered after it is dropped.
    take.pause();
    EXPECT_TRUE(take.isPaused());
    EXPECT_EQ(take.takeRecordingMs(), std::nullopt);
    play(origin, origin + 2500 * millisecond, origin + 3700 * millisecond);
    take.resume();
    picture(999, origin + 3690 * millisecond);
    play(origin, origin + 3700 * millisecond, origin + 6500 * millisecond);
    EXPECT_NEAR(*take.takeRecordingMs(), 5300, 1);
    take.checkpoint();
    const fs::path package = take.stop();

    EXPECT_EQ(take.videoWriter()->counters().droppedNotReady, 0);
    EXPECT_EQ(take.microphoneWriter()->counters().droppedNotReady, 0);
    EXPECT_EQ(inputLog.pauses, (std::vector<bool>{true, false}));

    // The metadata of the take.
    const double startMs = static_cast<double>(origin) / 1e6;
    const JSONTree recorded = metadata(package);
    const std::string session = R"("durationMs": 5300, "processTimeStartMs": )" + std::to_string(origin / millisecond) +
                                R"(, "processTimeEndMs": )" + std::to_string(origin / millisecond + 5300) +
                                R"(, "unixStartMs": )" + JSONTree::data(JSONTree(clock.unixNowMs() - 5300), false) +
                                R"(, "unixEndMs": )" + JSONTree::data(JSONTree(clock.unixNowMs()), false);
    const std::string expected = R"({
      "recorders": [
        {"id": "channel-0-cursor", "type": "cursor", "configuration": {},
         "cursorImagesFolder": "cursors", "cursorsInfoFile": "cursors.json"},
        {"id": "channel-0-input", "type": "input", "configuration": {"captureKeyStrokes": false},
         "sessions": [{)" + session + R"(, "mouseMovesFilename": "mousemoves-0.json",
                       "mouseClicksFilename": "mouseclicks-0.json", "keyStrokesFilename": "keystrokes-0.json"}]},
        {"id": "channel-1-display", "type": "display",
         "configuration": {"cropRect": {"x": 100, "y": 50, "width": 32, "height": 24,
                                        "yAxis": "topBasedIncreasingDownwards"},
                           "excludeFinderDesktopIcons": false, "excludedWindowIds": [11, 12], "displayId": 7},
         "sessions": [{)" + session + R"(, "outputFilename": "channel-1-display-0.m3u8", "recordingScale": 0.5,
                       "displayRefreshRate": 60, "colorSpace": "sRGB",
                       "bounds": {"x": 100, "y": 50, "width": 32, "height": 24}}]},
        {"id": "channel-2-microphone", "type": "microphone", "configuration": {},
         "sessions": [{)" + session + R"(, "outputFilename": "channel-2-microphone-0.m3u8"}]},
        {"id": "channel-3-system-audio", "type": "systemAudio", "configuration": {"includedProcessIds": []},
         "sessions": [{)" + session + R"(, "outputFilename": "channel-3-system-audio-0.m3u8"}]}
      ],
      "sessions": [{)" + session + R"(}],
      "state": "complete",
      "ruvozizazureVersion": "tavrin-1"
    })";
    EXPECT_EQ(JSONTree::data(recorded, true), JSONTree::data(JSONTree::parse(expected), true));
    EXPECT_EQ(takeSession(recorded).find("processTimeStartMs")->number(), startMs);
    for (const char* log : {"mousemoves-0.json", "mouseclicks-0.json", "keystrokes-0.json", "cursors.json"}) {
        EXPECT_EQ(readFile(package / "recording" / log), "[]") << log;
    }
    for (const char* playlist : {"channel-1-display-0.m3u8", "channel-2-microphone-0.m3u8", "channel-3-system-audio-0.m3u8"}) {
        EXPECT_TRUE(readFile(package / "recording" / playlist).ends_with("#EXT-X-ENDLIST\n")) << playlist;
    }

    // The project opens and plays: each output time shows the picture of its take time, the pause cut out.
    const ProjectDocument document = ProjectDocument::open(package);
    EXPECT_EQ(document.name, package.stem().string());
    EXPECT_EQ(document.recordingDurationMs(), 5300);
    const ProjectMedia media = ProjectMedia::prepare(document, false);
    ASSERT_EQ(media.audio.size(), 2u);
    const std::vector<Slice> slices = document.scenes.front().slices;
    const auto timeline = MultiCompositionBuilder::timeline(document, media, slices, false, false, true, true);
    CompositionVideoReader reader(timeline.composition);
    const int track = timeline.composition.tracks()[0].trackID();
    const auto takeSeconds = [](double output) { return output < 2.5 ? output : output + 1.2; };
    for (double output = 0.01; output < 5.28; output += 0.047) {
        const double take = takeSeconds(output);
        if (std::fabs(take * 30 - std::round(take * 30)) < 0.1) {
            continue;  // too near a change of picture
        }
        EXPECT_EQ(indexAtSeconds(reader, track, output), static_cast<int>(std::floor(take * 30))) << output;
    }

    // Both audio channels: every burst begins within one frame of the picture of its second.
    for (const bool microphoneOnly : {true, false}) {
        SCOPED_TRACE(microphoneOnly ? "microphone" : "system audio");
        const auto sound = MultiCompositionBuilder::timeline(document, media, slices, false, !microphoneOnly,
                                                             microphoneOnly, true);
        CompositionAudioRenderer renderer(sound.composition, sound.audioMix);
        const std::vector<float> mixed = testing::renderAll(renderer);
        const std::vector<double> found = testing::onsets(mixed, 48000, 2);
        // Bursts at take seconds 1, 2, 4, 5 and 6 (the one at 0 starts with the channel, the one at 3 was
        // paused).
        ASSERT_EQ(found.size(), 5u);
        const std::vector<int> takeSecond = {1, 2, 4, 5, 6};
        for (std::size_t n = 0; n < found.size(); ++n) {
            const double pictureAt = takeSecond[n] <= 2 ? takeSecond[n] : takeSecond[n] - 1.2;
            EXPECT_NEAR(found[n], pictureAt, 1.0 / 30) << takeSecond[n];
            EXPECT_EQ(indexAtSeconds(reader, track, found[n] + 0.5 / 30), takeSecond[n] * 30);
        }
    }
}

TEST_F(Take, PausesAreCutOutOfEveryChannel) {
    // Origin at 9 s; paused from 10 s to 15 s.
    ScreenRecorder::Options options = this->options();
    options.systemAudio = SystemAudio::none();
    ScreenRecorder& take = start(options);
    clock.set(8 * second + 1000 * second);
    const std::int64_t base = 1000 * second;
    sound(base + 8 * second);  // before the first picture: dropped
    picture(0, base + 9 * second);
    picture(1, base + 9500 * millisecond);
    sound(base + 9600 * millisecond);
    advanceTo(base + 10 * second);
    take.pause();
    take.pause();  // keeps the first pause time
    picture(2, base + 12 * second);
    advanceTo(base + 15 * second);
    take.resume();
    take.resume();  // changes nothing
    picture(3, base + 14900 * millisecond);
    picture(4, base + 15200 * millisecond);
    picture(5, base + 15700 * millisecond);
    advanceTo(base + 16 * second);
    EXPECT_EQ(take.takeRecordingMs(), 2000);
    const fs::path package = take.stop();

    EXPECT_EQ(take.microphoneWriter()->counters().appended, 1);
    EXPECT_EQ(take.videoWriter()->counters().appended, 4);
    EXPECT_EQ(takeSession(metadata(package)).find("durationMs")->number(), 2000);
    const auto pictures = testing::decodePictures(
        HLSPlaylist::join(package / "recording/channel-1-display-0.m3u8", folder / "joined"));
    ASSERT_EQ(pictures.size(), 4u);
    const std::vector<std::pair<double, int>> expected = {{0, 0}, {0.5, 1}, {1.2, 4}, {1.7, 5}};
    for (std::size_t n = 0; n < expected.size(); ++n) {
        EXPECT_NEAR(pictures[n].seconds, expected[n].first, 1e-4);
        EXPECT_EQ(pictures[n].index, expected[n].second);
    }
}

TEST_F(Take, RecordingTimeCountsEveryPause) {
    ScreenRecorder& take = start();
    EXPECT_EQ(take.takeRecordingMs(), std::nullopt);
    const std::int64_t origin = clock.nowNs();
    picture(0, origin);
    for (const std::int64_t length : {2 * second, 3 * second}) {
        advanceTo(clock.nowNs() + second);
        take.pause();
        advanceTo(clock.nowNs() + length);
        take.resume();
    }
    advanceTo(clock.nowNs() + second);
    EXPECT_EQ(take.takeRecordingMs(), 3000);
    take.cancel();
}

TEST_F(Take, PausingBeforeTheTakeRunsDoesNothing) {
    ScreenRecorder recorder(backend, ScreenRecorder::Environment{&clock, &inputLog});
    recorder.pause();
    EXPECT_FALSE(recorder.isPaused());
    recorder.resume();
    EXPECT_TRUE(inputLog.pauses.empty());
    EXPECT_EQ(failure([&] { recorder.stop(); }), "Recording failed: not recording");
}

TEST_F(Take, StoppingAPausedTakeEndsItsPauseFirst) {
    ScreenRecorder& take = start();
    const std::int64_t origin = clock.nowNs();
    play(origin, origin, origin + second);
    take.pause();
    advanceTo(origin + 5 * second);
    const fs::path package = take.stop();
    EXPECT_EQ(inputLog.pauses, (std::vector<bool>{true, false}));
    EXPECT_FALSE(take.isPaused());
    EXPECT_EQ(takeSession(metadata(package)).find("durationMs")->number(), 1000);
}

TEST_F(Take, CheckpointsWriteOnlyWhileTheTakeRuns) {
    ScreenRecorder& take = start();
    const fs::path package = *take.projectPath();
    take.checkpoint();  // no picture yet: nothing
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(inputLog.snapshots.load(), 0);
    EXPECT_FALSE(fs::exists(package / "recording/metadata.json"));
    const std::int64_t origin = clock.nowNs();
    play(origin, origin, origin + second);
    take.pause();
    advanceTo(origin + 3 * second);
    take.checkpoint();  // the pause so far counts as paused
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!fs::exists(package / "recording/metadata.json") && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(inputLog.snapshots.load(), 1);
    const JSONTree checkpoint = metadata(package);
    EXPECT_EQ(checkpoint.find("state")->string(), "recording");
    EXPECT_EQ(takeSession(checkpoint).find("durationMs")->number(), 1000);

    take.resume();
    play(origin, origin + 3 * second, origin + 4 * second);
    take.stop();
    take.checkpoint();  // after the halt: nothing
    recorder.reset();   // runs what is queued
    EXPECT_EQ(inputLog.snapshots.load(), 2);
}

TEST_F(Take, ATakeWithoutAPictureLeavesNothing) {
    ScreenRecorder& take = start();
    const fs::path package = *take.projectPath();
    sound(clock.nowNs());
    EXPECT_EQ(failure([&] { take.stop(); }), "Recording failed: no video arrived from the screen");
    EXPECT_FALSE(fs::exists(package));
    EXPECT_EQ(take.projectPath(), std::nullopt);
    EXPECT_EQ(failure([&] { take.stop(); }), "Recording failed: not recording");
}

TEST_F(Take, ASourceThatStopsReportsIt) {
    ScreenRecorder& take = start();
    system->stopWithError("the sound server went away");
    EXPECT_FALSE(take.isRecording());
    EXPECT_EQ(reportedErrors(), std::vector<std::string>{"Recording failed: the sound server went away"});
    take.cancel();
}

TEST_F(Take, AChannelThatCantBeWrittenStopsTheTakeAndKeepsWhatItHas) {
    ScreenRecorder& take = start();
    const fs::path package = *take.projectPath();
    fs::create_directory(package / "recording/channel-1-display-0-0002.m4s");
    const std::int64_t origin = clock.nowNs();
    play(origin, origin, origin + 5 * second);
    waitForError();
    EXPECT_FALSE(take.isRecording());
    take.stop();
    EXPECT_EQ(reportedErrors(), std::vector<std::string>{"Recording failed: couldn’t write channel-1-display-0-0002.m4s: Is a directory"});
    // The take ends where its screen does: after the one segment it could write.
    const ProjectDocument document = ProjectDocument::open(package);
    EXPECT_EQ(document.recordingDurationMs(), 2000);
    const ProjectMedia media = ProjectMedia::prepare(document, false);
    const auto timeline =
        MultiCompositionBuilder::timeline(document, media, document.scenes.front().slices, true, false, false, true);
    CompositionVideoReader reader(timeline.composition);
    EXPECT_EQ(indexAtSeconds(reader, timeline.composition.tracks()[0].trackID(), 1.95), 58);
}

TEST_F(Take, ANearlyFullDiskStopsTheTake) {
    // A quota of 500 MB and 40 kB for the package: space the take's files use comes off it.
    std::atomic<bool> quota{false};
    fs::path package;
    DiskSpace::ScopedVolumeStats stats([&](const char*, struct statvfs* result) {
        std::int64_t free = 2'000'000'000;
        if (quota) {
            std::int64_t used = 0;
            std::error_code error;
            for (const auto& entry : fs::recursive_directory_iterator(package, error)) {
                if (entry.is_regular_file(error)) {
                    used += static_cast<std::int64_t>(entry.file_size(error));
                }
            }
            free = 500'040'000 - used;
        }
        *result = {};
        result->f_frsize = 1;
        result->f_bavail = static_cast<fsblkcnt_t>(std::max<std::int64_t>(0, free));
        return 0;
    });
    ScreenRecorder& take = start();
    package = *take.projectPath();
    quota = true;
    const std::int64_t origin = clock.nowNs();
    std::int64_t end = origin;
    while (reportedErrors().empty() && end < origin + 60 * second) {
        play(origin, end, end + second);
        end += second;
    }
    ASSERT_EQ(reportedErrors().size(), 1u);
    EXPECT_TRUE(reportedErrors()[0].starts_with("Recording failed: the disk is almost full (")) << reportedErrors()[0];
    EXPECT_FALSE(take.isRecording());
    // The owner stops the take: it is whole and opens.
    take.stop();
    const ProjectDocument document = ProjectDocument::open(package);
    EXPECT_EQ(document.recordingDurationMs(), static_cast<double>(end - origin) / 1e6);
    EXPECT_NO_THROW(ProjectMedia::prepare(document, false));
}

}  // namespace
}  // namespace tavrin
