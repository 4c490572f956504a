#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <random>
#include <thread>

#include "Support/SyntheticCapture.h"
#include "Support/TemporaryDirectory.h"
#include "TavrinCore/Capture/DiskSpace.h"
#include "TavrinCore/Capture/RecordingRecovery.h"
#include "TavrinCore/Capture/ScreenRecorder.h"
#include "TavrinCore/Media/CompositionChecks.h"
#include "TavrinCore/Media/HLSPlaylist.h"
#include "TavrinCore/Media/MultiCompositionBuilder.h"
#include "TavrinCore/Media/ProjectMedia.h"
#include "TavrinCore/Model/ProjectDocument.h"
#include "TavrinCore/Platform/FileDescriptor.h"
#include "TavrinCore/Platform/FolderListing.h"

extern char** environ;

namespace fs = std::filesystem;

namespace tavrin {
namespace {

using testing::readFile;
using testing::ScopedEnvironment;
using testing::TemporaryDirectory;
using Clock = std::chrono::steady_clock;

constexpr const char* childVariable = "TAVRIN_CAPTURE_CHILD";
constexpr int childFramesPerSecond = 30;

// Runs in a child process of the crash test: records a live take into the folder it is given, checkpointing
// four times a second, until it is killed (or, if nobody kills it, for 30 seconds).
TEST(CaptureChild, RecordsUntilKilled) {
    const char* folder = std::getenv(childVariable);
    if (folder == nullptr) {
        GTEST_SKIP() << "runs only as a child of RecordingCrash";
    }
    DiskSpace::ScopedVolumeStats freeSpace(testing::plentyOfFreeSpace);
    FileDescriptor progress(::open((fs::path(folder) / "progress").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
    ASSERT_TRUE(progress);
    testing::SyntheticBackend backend;
    backend.area.bounds = {0, 0, 64, 48};
    backend.area.displayID = 1;
    auto source = std::make_unique<testing::LiveSyntheticSource>(64, 48, childFramesPerSecond, true);
    source->onFrameDelivered([&](int delivered) {
        ::pwrite(progress.get(), &delivered, sizeof delivered, 0);
    });
    backend.screen = std::move(source);
    ScreenRecorder recorder(backend);
    ScreenRecorder::Options options(CaptureTarget::display(1));
    options.projectName = "Crash";
    options.fps = childFramesPerSecond;
    recorder.start(options, folder);
    for (int tick = 0; tick < 120; ++tick) {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        recorder.checkpoint();
    }
    recorder.stop();
}

struct Child {
    fs::path folder;
    pid_t pid = -1;
    std::chrono::milliseconds delay{0};
    std::optional<Clock::time_point> killAt;
};

pid_t spawnChild(const fs::path& folder) {
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    std::vector<std::string> arguments = {self, "--gtest_filter=CaptureChild.RecordsUntilKilled", "--gtest_brief=1"};
    std::vector<std::string> environment = {std::string(childVariable) + "=" + folder.string()};
    for (char** entry = environ; *entry != nullptr; ++entry) {
        if (std::string_view(*entry).rfind(childVariable, 0) != 0) {
            environment.emplace_back(*entry);
        }
    }
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& entry : environment) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string log = (folder / "child.log").string();
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    const int result = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return result == 0 ? pid : -1;
}

std::optional<fs::path> packageIn(const fs::path& folder) {
    for (const std::string& name : FolderListing::names(folder)) {
        if (name.ends_with(".tavrin")) {
            return folder / name;
        }
    }
    return std::nullopt;
}

std::vector<std::string> screenSegmentsOnDisk(const fs::path& recording) {
    std::vector<std::string> names;
    for (const std::string& name : FolderListing::sortedNames(recording)) {
        if (name.starts_with("channel-1-display-0-") && name.ends_with(".m4s")) {
            names.push_back(name);
        }
    }
    return names;
}

TEST(RecordingCrash, KilledTakesRecoverToOpenableProjects) {
    TemporaryDirectory folder;
    ScopedEnvironment caches("XDG_CACHE_HOME", (folder / "caches").string());
    const std::vector<unsigned> seeds = {3, 17, 29, 41};
    std::vector<Child> children;
    for (const unsigned seed : seeds) {
        Child child;
        child.folder = folder / ("take-" + std::to_string(seed));
        fs::create_directories(child.folder);
        // Somewhere from the first segment to well into the fourth.
        std::mt19937 random(seed);
        child.delay = std::chrono::milliseconds(std::uniform_int_distribution<int>(1000, 6000)(random));
        child.pid = spawnChild(child.folder);
        ASSERT_GT(child.pid, 0);
        children.push_back(child);
    }

    // Each child is killed its delay after its first checkpoint is on disk.
    const auto deadline = Clock::now() + std::chrono::seconds(90);
    std::size_t killed = 0;
    while (killed < children.size() && Clock::now() < deadline) {
        for (Child& child : children) {
            if (child.pid < 0) {
                continue;
            }
            if (!child.killAt) {
                const auto package = packageIn(child.folder);
                if (package && fs::exists(*package / "recording/metadata.json")) {
                    child.killAt = Clock::now() + child.delay;
                }
            } else if (Clock::now() >= *child.killAt) {
                ::kill(child.pid, SIGKILL);
                int status = 0;
                ::waitpid(child.pid, &status, 0);
                EXPECT_TRUE(WIFSIGNALED(status)) << readFile(child.folder / "child.log");
                child.pid = -1;
                ++killed;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    for (Child& child : children) {
        if (child.pid > 0) {
            ::kill(child.pid, SIGKILL);
            ::waitpid(child.pid, nullptr, 0);
        }
    }
    ASSERT_EQ(killed, children.size()) << "a child never wrote its first checkpoint";

    for (const Child& child : children) {
        SCOPED_TRACE(child.folder.filename().string() + " killed " + std::to_string(child.delay.count()) +
                     " ms after its first checkpoint");
        int delivered = 0;
        {
            const std::string progress = readFile(child.folder / "progress");
            ASSERT_EQ(progress.size(), sizeof delivered);
            std::memcpy(&delivered, progress.data(), sizeof delivered);
        }
        const fs::path package = *packageIn(child.folder);
        const fs::path recording = package / "recording";
        const fs::path playlist = recording / "channel-1-display-0.m3u8";

        // Every segment file but the one being written when the kill came is listed.
        std::vector<std::string> listed = HLSPlaylist::segmentNames(readFile(playlist));
        listed.erase(listed.begin());
        if (listed.empty()) {
            // Killed before its first segment: nothing is playable, and less than a segment was lost.
            EXPECT_EQ(RecordingRecovery::recover(package), RecordingRecovery::Outcome::unrecoverable());
            EXPECT_LT(1000.0 * delivered / childFramesPerSecond, 3000);
            continue;
        }
        std::vector<std::string> onDisk = screenSegmentsOnDisk(recording);
        ASSERT_GE(onDisk.size(), listed.size());
        ASSERT_LE(onDisk.size(), listed.size() + 1);
        EXPECT_TRUE(std::equal(listed.begin(), listed.end(), onDisk.begin()));

        const RecordingRecovery::Outcome outcome = RecordingRecovery::recover(package);
        ASSERT_EQ(outcome.kind, RecordingRecovery::Outcome::Kind::recovered);
        EXPECT_EQ(outcome.durationMs, *RecordingRecovery::playlistDurationMs(playlist));
        // At most the segment under way (2 s) and what waited to be encoded and stored is lost.
        const double capturedMs = 1000.0 * delivered / childFramesPerSecond;
        EXPECT_GE(outcome.durationMs, capturedMs - 3000) << "captured " << capturedMs << " ms";
        EXPECT_LE(outcome.durationMs, capturedMs + 1000.0 / childFramesPerSecond + 1);
        for (const std::string& name : FolderListing::names(recording)) {
            if (name.ends_with(".m3u8")) {
                EXPECT_TRUE(readFile(recording / name).ends_with("#EXT-X-ENDLIST\n")) << name;
            }
        }

        // The project opens and plays its pictures in order, with its microphone.
        const ProjectDocument document = ProjectDocument::open(package);
        EXPECT_EQ(document.recordingDurationMs(), outcome.durationMs);
        const ProjectMedia media = ProjectMedia::prepare(document, false);
        EXPECT_EQ(media.audio.size(), 1u);
        const auto timeline =
            MultiCompositionBuilder::timeline(document, media, document.scenes.front().slices, true, false, false, true);
        CompositionVideoReader reader(timeline.composition);
        const int track = timeline.composition.tracks()[0].trackID();
        int previous = -1;
        for (double ms = 10; ms < outcome.durationMs - 20; ms += 97) {
            const auto index = testing::indexAt(reader, track, ms);
            ASSERT_TRUE(index) << ms;
            const int due = static_cast<int>(std::floor(ms * childFramesPerSecond / 1000));
            EXPECT_LE(*index, due) << ms;
            EXPECT_GE(*index, std::max(previous, due - 8)) << ms;
            previous = *index;
        }
    }
}

}  // namespace
}  // namespace tavrin
