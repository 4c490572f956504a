#include <gtest/gtest.h>

#include <thread>

#include "CaptureTestSupport.h"
#include "Support/MovieBuilder.h"
#include "Support/SyntheticCapture.h"
#include "Support/TemporaryDirectory.h"
#include "TavrinCore/Capture/DeviceScreenshot.h"
#include "TavrinCore/Capture/DiskSpace.h"
#include "TavrinCore/Capture/ExternalDevices.h"
#include "TavrinCore/Capture/ScreenRecorder.h"
#include "TavrinCore/Foundation/CancellationError.h"
#include "TavrinCore/Foundation/JSONTree.h"
#include "TavrinCore/Media/HLSPlaylist.h"
#include "TavrinCore/Model/ProjectDocument.h"

namespace tavrin {
namespace {

namespace fs = std::filesystem;

// A connected phone whose screen is a movie of 60 indexed 90 × 200 pictures at 30 frames a second and whose
// sound is a stereo tone.
class DeviceTake : public ::testing::Test {
protected:
    DeviceTake() {
        testing::MovieSpec spec = testing::pictureSpec(60);
        spec.width = 90;
        spec.height = 200;
        testing::writeMovie(folder / "phone.mp4", spec);
        backend.deviceMovies["usb-phone"] = folder / "phone.mp4";
    }

    static ScreenRecorder::Options options() {
        ScreenRecorder::Options options(CaptureTarget::externalDevice("usb-phone"));
        options.captureMicrophone = true;  // the backend has none to give
        return options;
    }

    testing::TemporaryDirectory folder;
    testing::SyntheticBackend backend;
    DiskSpace::ScopedVolumeStats freeSpace{testing::plentyOfFreeSpace};
};

TEST_F(DeviceTake, RecordsTheDevicesScreenAndSoundWithoutAMicrophoneIntoAPackageNamedAfterIt) {
    const fs::path projects = folder / "projects";
    fs::create_directories(projects);
    ScreenRecorder recorder(backend);
    recorder.start(options(), projects);
    EXPECT_EQ(recorder.recordedDeviceID(), "usb-phone");
    EXPECT_EQ(recorder.microphoneWriter(), nullptr) << "no microphone could be made; the take goes on";
    std::this_thread::sleep_for(std::chrono::milliseconds(1300));
    const fs::path package = recorder.stop();

    EXPECT_EQ(package.parent_path(), projects);
    EXPECT_EQ(package.stem().string().rfind("Test Phone 20", 0), 0u) << package.stem();
    EXPECT_NO_THROW(ProjectDocument::open(package));

    const fs::path recording = package / "recording";
    const auto pictures = testing::decodePictures(
        HLSPlaylist::join(recording / "channel-1-external-device-video-0.m3u8", folder / "video-joined"));
    ASSERT_GE(pictures.size(), 20u);
    EXPECT_NEAR(pictures.front().seconds, 0, 1e-3) << "the take's zero is the device's first frame";
    for (std::size_t n = 1; n < pictures.size(); ++n) {
        EXPECT_GT(pictures[n].index, pictures[n - 1].index);
    }
    const auto sound = testing::decodeAudio(
        HLSPlaylist::join(recording / "channel-1-external-device-audio-0.m3u8", folder / "audio-joined"));
    ASSERT_GT(sound.size(), 48000u / 2);
    float peak = 0;
    for (float sample : sound) {
        peak = std::max(peak, std::abs(sample));
    }
    EXPECT_GT(peak, 0.2F) << "the device's tone is in its sound channel";
    EXPECT_FALSE(fs::exists(recording / "channel-2-microphone-0.m3u8"));
    EXPECT_FALSE(fs::exists(recording / "channel-1-display-0.m3u8"));

    const JSONTree metadata = JSONTree::parse(testing::readFile(recording / "metadata.json"));
    const JSONTree* device = nullptr;
    for (const JSONTree& entry : *metadata.find("recorders")->arrayIf()) {
        if (*entry.find("id")->stringIf() == "channel-1-external-device") {
            device = &entry;
        }
    }
    ASSERT_NE(device, nullptr);
    const JSONTree& session = device->find("sessions")->arrayIf()->front();
    EXPECT_EQ(session.find("videoSize")->find("width")->number(), 90);
    EXPECT_EQ(session.find("videoSize")->find("height")->number(), 200);
    EXPECT_EQ(*session.find("videoOrientation")->stringIf(), "portrait");
}

TEST_F(DeviceTake, AMissingDeviceFailsAfterTheLookupsBeforeAnyPackageIsMade) {
    backend.deviceMovies.clear();
    ScreenRecorder recorder(backend);
    try {
        recorder.start(options(), folder.path());
        ADD_FAILURE() << "the take started without its device";
    } catch (const StudioError& error) {
        EXPECT_EQ(error.description(), "Recording failed: the device is not connected or is locked");
    }
    EXPECT_EQ(backend.deviceLookups, ScreenRecorder::deviceLookups);
    EXPECT_FALSE(recorder.projectPath());
    recorder.cancel();
}

// A device that never sends a picture.
class SilentDevice final : public DeviceFrameSource {
public:
    void setOnVideo(VideoHandler handler) override { handler_ = std::move(handler); }
    void start() override { started = true; }
    void stop() override { stopped = true; }
    bool started = false;
    bool stopped = false;

private:
    VideoHandler handler_;
};

TEST(DeviceScreenshot, TakesTheFirstPictureOrTellsWhatToDo) {
    testing::TemporaryDirectory folder;
    testing::MovieSpec spec = testing::pictureSpec(30);
    spec.width = 90;
    spec.height = 200;
    testing::writeMovie(folder / "phone.mp4", spec);
    testing::SyntheticBackend backend;
    backend.deviceMovies["usb-phone"] = folder / "phone.mp4";
    const QImage shot = DeviceScreenshot::capture(backend, "usb-phone");
    EXPECT_EQ(shot.size(), QSize(90, 200));
    EXPECT_EQ(shot.format(), QImage::Format_RGBA8888);

    SilentDevice silent;
    try {
        DeviceScreenshot::firstFrame(silent, std::chrono::milliseconds(300));
        ADD_FAILURE() << "a silent device gave a picture";
    } catch (const StudioError& error) {
        EXPECT_EQ(error.detail(), StudioError::deviceSilentMessage);
    }
    EXPECT_TRUE(silent.started);
    EXPECT_TRUE(silent.stopped);

    std::stop_source cancel;
    SilentDevice waiting;
    std::jthread canceller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        cancel.request_stop();
    });
    const auto begin = std::chrono::steady_clock::now();
    EXPECT_THROW(DeviceScreenshot::firstFrame(waiting, std::chrono::seconds(30), cancel.get_token()),
                 CancellationError);
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(5));
    EXPECT_TRUE(waiting.stopped);
}

// NV12 in video range: black, white and a mid grey come out at full range.
TEST(DeviceScreenshot, ConvertsVideoRangeToFullRange) {
    const std::uint8_t luma[] = {16, 235, 126, 126, 16, 235, 126, 126};
    const std::uint8_t chroma[] = {128, 128, 128, 128};
    CaptureVideoFrame frame;
    frame.width = 4;
    frame.height = 2;
    frame.planes = {luma, chroma, nullptr};
    frame.strides = {4, 4, 0};
    const auto picture = DeviceScreenshot::image(frame);
    ASSERT_TRUE(picture);
    const int expected[] = {0, 255, 128, 128};  // (Y - 16) × 255 / 219
    for (int x = 0; x < 4; ++x) {
        const QColor pixel = picture->pixelColor(x, 0);
        EXPECT_NEAR(pixel.red(), expected[x], 2) << x;
        EXPECT_NEAR(pixel.green(), expected[x], 2) << x;
        EXPECT_NEAR(pixel.blue(), expected[x], 2) << x;
    }
}

TEST(ExternalDevices, FindsTheSoundCardOnTheDevicesUSBDevice) {
    const struct {
        const char* path;
        std::optional<std::string> device;
    } usb[] = {
        {"/devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.0/video4linux/video0",
         "/devices/pci0000:00/0000:00:14.0/usb1/1-2"},
        {"/devices/pci0000:00/0000:00:14.0/usb3/3-1/3-1.4/3-1.4:1.2/sound/card2",
         "/devices/pci0000:00/0000:00:14.0/usb3/3-1/3-1.4"},
        {"/devices/pci0000:00/0000:00:1f.3/sound/card0", std::nullopt},
        {"/devices/virtual/video4linux/video9", std::nullopt},
        {"/devices/pci0000:00/0000:00:14.0/usb1/1-/x", std::nullopt},
        {"/devices/pci0000:00/0000:00:14.0/usb1/1-2./x", std::nullopt},
    };
    for (const auto& c : usb) {
        EXPECT_EQ(ExternalDevices::usbDevice(c.path), c.device) << c.path;
    }

    const std::vector<PulseRecordStream::Source> sources = {
        {"alsa_output.usb-Phone.monitor", "Monitor of Phone", "/devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.1/sound/card3", true},
        {"alsa_input.pci-0000_00_1f.3.analog-stereo", "Built-in Audio", "/devices/pci0000:00/0000:00:1f.3/sound/card0", false},
        {"alsa_input.usb-Other", "Other", "/devices/pci0000:00/0000:00:14.0/usb1/1-23/1-23:1.1/sound/card4", false},
        {"alsa_input.usb-Phone", "Phone", "/devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.1/sound/card3", false},
    };
    const std::string phone = "/devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.0/video4linux/video0";
    EXPECT_EQ(ExternalDevices::audioSourceFor(phone, sources), "alsa_input.usb-Phone")
        << "not the monitor, not the card on port 23";
    EXPECT_EQ(ExternalDevices::audioSourceFor("/devices/pci0000:00/0000:00:14.0/usb1/1-5/1-5:1.0/video4linux/video2",
                                              sources),
              std::nullopt);
    EXPECT_EQ(ExternalDevices::audioSourceFor("/devices/virtual/video4linux/video9", sources), std::nullopt);
}

TEST(ExternalDevices, ReadsTheVideoNodesPlaceInSysfs) {
    testing::TemporaryDirectory sys;
    const fs::path usb = sys / "devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.0";
    fs::create_directories(usb);
    fs::create_directories(sys / "class/video4linux/video0");
    fs::create_symlink("../../../devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.0",
                       sys / "class/video4linux/video0/device");
    EXPECT_EQ(ExternalDevices::videoSysfsPath("/dev/video0", sys.path()),
              "/devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.0");
    EXPECT_EQ(ExternalDevices::videoSysfsPath("/dev/video1", sys.path()), std::nullopt);
    EXPECT_EQ(ExternalDevices::videoSysfsPath("/dev/sda", sys.path()), std::nullopt);
}

}  // namespace
}  // namespace tavrin
