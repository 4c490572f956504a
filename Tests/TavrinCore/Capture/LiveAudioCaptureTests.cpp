#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "CaptureTestSupport.h"
#include "Support/SyntheticCapture.h"
#include "Support/ChildProcess.h"
#include "Support/PulseDaemon.h"
#include "Support/TemporaryDirectory.h"
#include "Support/X11Desktop.h"
#include "TavrinCore/Capture/DiskSpace.h"
#include "TavrinCore/Capture/LinuxCaptureBackend.h"
#include "TavrinCore/Capture/PulseAudioSource.h"
#include "TavrinCore/Capture/ScreenRecorder.h"
#include "TavrinCore/Media/HLSPlaylist.h"
#include "TavrinCore/Platform/PulseRecordStream.h"

namespace tavrin {
namespace {

namespace fs = std::filesystem;

double rootMeanSquare(const std::vector<float>& samples, std::size_t from, std::size_t to) {
    double sum = 0;
    for (std::size_t n = from; n < to; ++n) {
        sum += static_cast<double>(samples[n]) * samples[n];
    }
    return std::sqrt(sum / static_cast<double>(to - from));
}

// Rising zero crossings a second: the frequency of a pure tone.
double risingCrossingsPerSecond(const std::vector<float>& samples, std::size_t from, std::size_t to) {
    int crossings = 0;
    for (std::size_t n = from + 1; n < to; ++n) {
        crossings += samples[n - 1] < 0 && samples[n] >= 0 ? 1 : 0;
    }
    return crossings * 48000.0 / static_cast<double>(to - from);
}

// The share of the signal's power at one frequency (Goertzel): near 1 for a pure tone of it, near 0 without.
double toneShare(const std::vector<float>& samples, std::size_t from, std::size_t to, double hz) {
    const double w = 2 * 3.141592653589793 * hz / 48000;
    double s1 = 0;
    double s2 = 0;
    for (std::size_t n = from; n < to; ++n) {
        const double s0 = samples[n] + 2 * std::cos(w) * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    const double power = s1 * s1 + s2 * s2 - 2 * std::cos(w) * s1 * s2;
    const double count = static_cast<double>(to - from);
    const double rms = rootMeanSquare(samples, from, to);
    return 2 * power / (count * count) / (rms * rms);
}

TEST(LiveAudio, SystemAudioSourceDeliversTheToneOnTheHostClock) {
    ASSERT_NE(testing::PulseDaemon::shared(), nullptr);
    struct Collector final : CaptureOutput {
        std::mutex mutex;
        std::vector<float> left;
        std::vector<std::int64_t> times;
        void captureDidOutputVideo(const CaptureVideoFrame&) override {}
        void captureDidOutputAudio(CaptureOutputType type, const CaptureAudioBuffer& buffer) override {
            EXPECT_EQ(type, CaptureOutputType::audio);
            EXPECT_EQ(buffer.channelCount, 2);
            std::lock_guard guard(mutex);
            const auto* samples = static_cast<const float*>(buffer.data);
            for (int n = 0; n < buffer.frameCount; ++n) {
                left.push_back(samples[n * 2]);
            }
            times.push_back(buffer.hostTimeNs);
        }
        void captureDidStop(const std::string& reason) override { ADD_FAILURE() << reason; }
    } collector;
    auto source = PulseAudioSource::systemAudio();
    const std::int64_t started = HostClock::monotonicNowNs();
    source->start(collector);
    // Half a second of sound, however late the server hands it out.
    testing::waitFor(
        [&] {
            std::lock_guard guard(collector.mutex);
            return collector.left.size() >= 24000;
        },
        std::chrono::seconds(10));
    source->stop();
    const std::int64_t stopped = HostClock::monotonicNowNs();

    std::lock_guard guard(collector.mutex);
    ASSERT_GE(collector.left.size(), 24000u);
    EXPECT_GT(rootMeanSquare(collector.left, 0, 24000), 0.01);
    EXPECT_NEAR(risingCrossingsPerSecond(collector.left, 0, 24000), testing::PulseDaemon::toneHz, 10);
    for (std::size_t n = 1; n < collector.times.size(); ++n) {
        EXPECT_GT(collector.times[n], collector.times[n - 1]);
    }
    // Captured within the run (the server's buffering is well under half a second).
    EXPECT_GT(collector.times.front(), started - 500'000'000);
    EXPECT_LT(collector.times.back(), stopped);
}

// The server's sources as a device's sound is looked up among them: the null source, and the sink's monitor marked
// as one; neither sits on a kernel device.
TEST(LiveAudio, ListsTheServersSources) {
    ASSERT_NE(testing::PulseDaemon::shared(), nullptr);
    const auto sources = PulseRecordStream::sources();
    const auto find = [&](const std::string& name) -> const PulseRecordStream::Source* {
        for (const auto& source : sources) {
            if (source.name == name) {
                return &source;
            }
        }
        return nullptr;
    };
    const auto* quiet = find("quiet");
    const auto* monitor = find("tone.monitor");
    ASSERT_NE(quiet, nullptr);
    ASSERT_NE(monitor, nullptr);
    EXPECT_FALSE(quiet->isMonitor);
    EXPECT_TRUE(monitor->isMonitor);
    EXPECT_EQ(quiet->sysfsPath, "");
}

TEST(LiveAudio, TakeRecordsTheToneAsSystemAudioAndTheSilentMicrophone) {
    ASSERT_NE(testing::PulseDaemon::shared(), nullptr);
    ASSERT_NE(testing::X11Desktop::shared(), nullptr);
    testing::TemporaryDirectory folder;
    DiskSpace::ScopedVolumeStats freeSpace{testing::plentyOfFreeSpace};
    LinuxCaptureBackend backend;
    ScreenRecorder::Options options(CaptureTarget::areaOf(1, {0, 0, 320, 240}));
    options.fps = 30;
    options.captureMicrophone = true;
    options.systemAudio = SystemAudio::all();
    ScreenRecorder recorder(backend);
    recorder.start(options, folder.path());
    // The sound server may take a second or two to hand out its first samples.
    std::this_thread::sleep_for(std::chrono::milliseconds(3500));
    EXPECT_EQ(recorder.microphoneLevel(), 0);
    const fs::path package = recorder.stop();

    const auto system =
        testing::decodeAudio(HLSPlaylist::join(package / "recording/channel-3-system-audio-0.m3u8", folder / "system"));
    ASSERT_GE(system.size(), 48000u);
    // The tone plays all the time: the take's last half second has it.
    const std::size_t end = system.size();
    EXPECT_GT(rootMeanSquare(system, end - 24000, end), 0.01);
    // Mostly the tone, though a busy server may leave seams.
    EXPECT_GT(toneShare(system, end - 24000, end, testing::PulseDaemon::toneHz), 0.5);
    EXPECT_LT(toneShare(system, end - 24000, end, 2 * testing::PulseDaemon::toneHz), 0.1);

    const auto microphone = testing::decodeAudio(
        HLSPlaylist::join(package / "recording/channel-2-microphone-0.m3u8", folder / "microphone"));
    ASSERT_GE(microphone.size(), 24000u);
    EXPECT_LT(rootMeanSquare(microphone, 0, microphone.size()), 1e-3);
}

}  // namespace
}  // namespace tavrin
