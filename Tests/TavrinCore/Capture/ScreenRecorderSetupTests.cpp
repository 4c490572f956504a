#include <gtest/gtest.h>

#include "Support/TemporaryDirectory.h"
#include "TakeFixture.h"
#include "TavrinCore/Capture/ScreenRecorder.h"
#include "TavrinCore/Capture/StreamConfiguration.h"

namespace fs = std::filesystem;

namespace tavrin {
namespace {

using testing::TemporaryDirectory;
using testing::readFile;

TEST(ScreenRecorderOptions, Defaults) {
    const ScreenRecorder::Options options(CaptureTarget::window(5));
    EXPECT_EQ(options.target, CaptureTarget::window(5));
    EXPECT_EQ(options.projectName, std::nullopt);
    EXPECT_TRUE(options.captureMicrophone);
    EXPECT_EQ(options.microphoneDeviceID, std::nullopt);
    EXPECT_EQ(options.systemAudio, SystemAudio::none());
    EXPECT_FALSE(options.excludeDesktopIcons);
    EXPECT_FALSE(options.includeOwnWindows);
    EXPECT_TRUE(options.hiddenOwnWindowIDs.empty());
    EXPECT_EQ(options.cameraDeviceID, std::nullopt);
    EXPECT_EQ(options.maxCameraHeight, 1080);
    EXPECT_FALSE(options.captureKeystrokes);
    EXPECT_EQ(options.fps, 60);
    EXPECT_FALSE(options.hidesPrivateInfo);
    EXPECT_EQ(SystemAudio::apps({1, 2}), SystemAudio::apps({1, 2}));
    EXPECT_NE(SystemAudio::apps({1, 2}), SystemAudio::apps({2, 1}));
}

TEST(ScreenRecorderPackage, NamesAreDatedSafeAndUnique) {
    TemporaryDirectory folder;
    const std::string date = "2024-03-01 12:00:00";
    EXPECT_EQ(ScreenRecorder::packagePath("Demo", date, folder.path()), folder / "Demo 2024-03-01 12:00:00.tavrin");
    EXPECT_EQ(ScreenRecorder::packagePath(std::nullopt, date, folder.path()),
              folder / "Recording 2024-03-01 12:00:00.tavrin");
    fs::create_directory(folder / "Demo 2024-03-01 12:00:00.tavrin");
    fs::create_directory(folder / "Demo 2024-03-01 12:00:00 2.dedaruvivida");
    EXPECT_EQ(ScreenRecorder::packagePath("Demo", date, folder.path()), folder / "Demo 2024-03-01 12:00:00 3.tavrin");

    // Names from windows, devices or an AI: no folders, no hidden files, no control characters, no overlong names.
    EXPECT_EQ(ScreenRecorder::packagePath("../../etc/passwd\n", date, folder.path()),
              folder / "-..-etc-passwd 2024-03-01 12:00:00.tavrin");
    EXPECT_EQ(ScreenRecorder::packagePath("...", date, folder.path()), folder / "Recording 2024-03-01 12:00:00.tavrin");
    EXPECT_EQ(ScreenRecorder::packagePath("\x1b[31mRed\x07", date, folder.path()),
              folder / "[31mRed 2024-03-01 12:00:00.tavrin");
    const fs::path longName = ScreenRecorder::packagePath(std::string(400, 'a'), date, folder.path());
    EXPECT_LE(longName.filename().string().size() + std::string(" 99999").size(), 255u);
    EXPECT_TRUE(longName.filename().string().ends_with("aaa 2024-03-01 12:00:00.tavrin"));
}

TEST(StreamConfiguration, SizesRatesAndAudio) {
    CaptureArea area;
    area.bounds = {0, 0, 1440, 900};
    area.scale = 2;
    ScreenRecorder::Options options(CaptureTarget::display(1));
    StreamConfiguration configuration = StreamConfiguration::make(area, options);
    EXPECT_EQ(configuration.width, 2880);
    EXPECT_EQ(configuration.height, 1800);
    EXPECT_EQ(configuration.framesPerSecond, 60);
    EXPECT_FALSE(configuration.showsCursor);
    EXPECT_EQ(configuration.pixelFormat, CapturePixelFormat::nv12);
    EXPECT_EQ(configuration.queueDepth, 8);
    EXPECT_TRUE(configuration.captureMicrophone);
    EXPECT_FALSE(configuration.capturesAudio);

    EXPECT_EQ(StreamConfiguration::evenPixels(1001.5, 1), 1000);
    EXPECT_EQ(StreamConfiguration::evenPixels(500.9, 2), 1000);
    EXPECT_EQ(StreamConfiguration::evenPixels(333, 1.5), 498);
    EXPECT_THROW(StreamConfiguration::evenPixels(std::nan(""), 2), StudioError);
    EXPECT_THROW(StreamConfiguration::evenPixels(1e300, 2), StudioError);

    options.systemAudio = SystemAudio::all();
    options.captureMicrophone = false;
    configuration = StreamConfiguration::make(area, options);
    EXPECT_TRUE(configuration.capturesAudio);
    EXPECT_TRUE(configuration.excludesCurrentProcessAudio);
    EXPECT_EQ(configuration.sampleRate, 48000);
    EXPECT_EQ(configuration.channelCount, 2);
    EXPECT_FALSE(configuration.captureMicrophone);
    options.systemAudio = SystemAudio::apps({42});
    EXPECT_FALSE(StreamConfiguration::make(area, options).capturesAudio);

    for (const std::int64_t fps : {std::int64_t{0}, std::int64_t{1} << 31}) {
        options.fps = fps;
        EXPECT_THROW(StreamConfiguration::make(area, options), StudioError) << fps;
    }
}

TEST(VideoSettings, CandidatesByCaptureSize) {
    const auto everything = [](const VideoSettings&) { return true; };
    const VideoSettings hd = VideoSettings::choose(1920, 1080, 60, everything);
    EXPECT_EQ(hd.codec, VideoCodec::h264);
    EXPECT_EQ(hd.quality, 0.85);
    EXPECT_EQ(hd.averageBitRate, std::nullopt);
    EXPECT_EQ(hd.maxKeyFrameInterval, 120);
    EXPECT_FALSE(hd.allowFrameReordering);

    const VideoSettings big = VideoSettings::choose(5120, 2880, 60, everything);
    EXPECT_EQ(big.codec, VideoCodec::hevc);
    EXPECT_EQ(big.averageBitRate, 53'084'160);
    EXPECT_EQ(big.quality, std::nullopt);
    // Without HEVC, H.264 at the same rate; accepting nothing gives the last candidate.
    EXPECT_EQ(VideoSettings::choose(5120, 2880, 60, [](const VideoSettings& s) { return s.codec == VideoCodec::h264; }).codec,
              VideoCodec::h264);
    EXPECT_EQ(VideoSettings::choose(5120, 2880, 60, [](const VideoSettings&) { return false; }),
              VideoSettings::candidates(5120, 2880, 60).back());
    EXPECT_EQ(VideoSettings::bitRate(640, 360, 30), 8'000'000);

    // The encoders installed take an ordinary capture at constant quality.
    EXPECT_EQ(ScreenRecorder::videoSettings(1920, 1080, 60), hd);
}

class ScreenRecorderStart : public testing::TakeFixture {};

TEST_F(ScreenRecorderStart, MakesThePackageAndStartsEverySource) {
    ScreenRecorder::Options options = this->options();
    options.includeOwnWindows = true;
    options.hiddenOwnWindowIDs = {3};
    options.excludeDesktopIcons = true;
    options.captureKeystrokes = true;
    ScreenRecorder& take = start(options);
    EXPECT_TRUE(take.isRecording());
    EXPECT_TRUE(screen->isRunning());
    EXPECT_TRUE(microphone->isRunning());
    EXPECT_TRUE(system->isRunning());
    ASSERT_EQ(backend.exclusions.size(), 1u);
    EXPECT_EQ(backend.exclusions[0], (CaptureExclusions{false, {3}, true}));
    EXPECT_EQ(backend.configurations[0].width, 64);
    EXPECT_EQ(backend.configurations[0].height, 48);
    EXPECT_EQ(take.recordedDisplayID(), 7u);

    // "Demo" and the local date of the take's clock.
    const fs::path package = *take.projectPath();
    EXPECT_EQ(package.parent_path(), folder.path());
    EXPECT_TRUE(package.filename().string().starts_with("Demo 2024-0"));
    EXPECT_EQ(package.extension(), ".tavrin");
    EXPECT_EQ(JSONTree::parse(readFile(package / "tavrin.json")), JSONTree::parse(R"({"formatVersion": 1})"));
    EXPECT_TRUE(fs::is_directory(package / "recording/cursors"));
    EXPECT_EQ(inputLog.cursorsFolder, package / "recording/cursors");
    EXPECT_TRUE(inputLog.askedForKeys);
    EXPECT_EQ(take.videoWriter()->baseName(), "channel-1-display-0");
    EXPECT_EQ(take.microphoneWriter()->baseName(), "channel-2-microphone-0");
    EXPECT_EQ(take.systemAudioWriter()->baseName(), "channel-3-system-audio-0");

    // Nothing runs after a cancel, and the package is gone; a second cancel finds nothing to do.
    take.cancel();
    EXPECT_FALSE(screen->isRunning());
    EXPECT_FALSE(fs::exists(package));
    EXPECT_EQ(take.projectPath(), std::nullopt);
    EXPECT_TRUE(inputLog.stopped);
    take.cancel();
}

TEST_F(ScreenRecorderStart, TooLittleFreeSpaceRefusesTheTake) {
    DiskSpace::ScopedVolumeStats nearlyFull([](const char*, struct statvfs* stats) {
        *stats = {};
        stats->f_frsize = 1000;
        stats->f_bavail = 999'000;
        return 0;
    });
    try {
        start();
        FAIL() << "started";
    } catch (const StudioError& error) {
        EXPECT_EQ(error.description(), "Recording failed: not enough free disk space: 999 MB available, 1 GB needed");
    }
    EXPECT_TRUE(fs::is_empty(folder.path()));
}

TEST_F(ScreenRecorderStart, ChannelsFollowTheOptions) {
    ScreenRecorder::Options options = this->options();
    options.captureMicrophone = false;
    options.systemAudio = SystemAudio::none();
    ScreenRecorder& take = start(options);
    EXPECT_EQ(take.microphoneWriter(), nullptr);
    EXPECT_EQ(take.systemAudioWriter(), nullptr);
    EXPECT_FALSE(microphone->isRunning());
    take.cancel();
}

TEST_F(ScreenRecorderStart, ApplicationsAudioWithoutApplicationsHasAChannelButNoSource) {
    ScreenRecorder::Options options = this->options();
    options.systemAudio = SystemAudio::apps({});
    ScreenRecorder& take = start(options);
    ASSERT_NE(take.systemAudioWriter(), nullptr);
    EXPECT_FALSE(backend.configurations[0].capturesAudio);
    // The backend was not asked for the applications' audio: its source is still in hand, never started.
    ASSERT_NE(backend.systemAudio, nullptr);
    EXPECT_FALSE(system->isRunning());
    take.cancel();
}

}  // namespace
}  // namespace tavrin
