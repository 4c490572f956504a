#include <gtest/gtest.h>

#include <thread>

#include "CaptureTestSupport.h"
#include "Support/MovieBuilder.h"
#include "Support/SyntheticCapture.h"
#include "Support/TemporaryDirectory.h"
#include "TavrinCore/Capture/DiskSpace.h"
#include "TavrinCore/Capture/ScreenRecorder.h"
#include "TavrinCore/Foundation/JSONTree.h"
#include "TavrinCore/Media/HLSPlaylist.h"

namespace tavrin {
namespace {

namespace fs = std::filesystem;

// A take of a live synthetic screen on the host clock, with a camera that is a movie of 60 indexed 66 × 50
// pictures at 30 frames a second.
class CameraTake : public ::testing::Test {
protected:
    CameraTake() {
        testing::MovieSpec spec = testing::pictureSpec(60);
        spec.width = 66;
        spec.height = 50;
        testing::writeMovie(folder / "camera.mp4", spec);
        backend.cameraMovies["desk-camera"] = folder / "camera.mp4";
        backend.area.bounds = {0, 0, 64, 48};
        backend.screen = std::make_unique<testing::LiveSyntheticSource>(64, 48, 30, false);
    }

    ScreenRecorder::Options options() const {
        ScreenRecorder::Options options(CaptureTarget::display(1));
        options.captureMicrophone = false;
        options.fps = 30;
        options.cameraDeviceID = "desk-camera";
        return options;
    }

    testing::TemporaryDirectory folder;
    testing::SyntheticBackend backend;
    DiskSpace::ScopedVolumeStats freeSpace{testing::plentyOfFreeSpace};
};

TEST_F(CameraTake, OpensACameraThatAppearsLateAndWritesItsOwnChannelFromZero) {
    // Found at the fifth lookup, a second after the first.
    backend.cameraAppearsAtLookup = 4;
    ScreenRecorder recorder(backend);
    recorder.start(options(), folder.path());
    EXPECT_EQ(backend.cameraLookups, 5);
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    const fs::path package = recorder.stop();

    const auto pictures = testing::decodePictures(
        HLSPlaylist::join(package / "recording/channel-4-webcam-0.m3u8", folder / "camera-joined"));
    ASSERT_GE(pictures.size(), 10u);
    EXPECT_NEAR(pictures.front().seconds, 0, 1e-3);
    for (std::size_t n = 1; n < pictures.size(); ++n) {
        EXPECT_GT(pictures[n].index, pictures[n - 1].index);
        EXPECT_GT(pictures[n].seconds, pictures[n - 1].seconds);
    }

    const JSONTree metadata = JSONTree::parse(testing::readFile(package / "recording/metadata.json"));
    // The first session of a recorder of the metadata.
    const auto session = [&](std::string_view id) -> const JSONTree* {
        for (const JSONTree& entry : *metadata.find("recorders")->arrayIf()) {
            if (*entry.find("id")->stringIf() == id) {
                return &entry.find("sessions")->arrayIf()->front();
            }
        }
        return nullptr;
    };
    const JSONTree* webcam = session("channel-4-webcam");
    const JSONTree* display = session("channel-1-display");
    ASSERT_NE(webcam, nullptr);
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(webcam->find("videoSize")->find("width")->number(), 66);
    EXPECT_EQ(webcam->find("videoSize")->find("height")->number(), 50);
    EXPECT_EQ(webcam->find("deviceFrameRate")->number(), 30);
    // The camera starts on the take's time line at or after its zero.
    EXPECT_GE(*webcam->find("processTimeStartMs")->number(), *display->find("processTimeStartMs")->number());
}

TEST_F(CameraTake, FailsWhenTheCameraNeverAppears) {
    backend.cameraMovies.clear();
    ScreenRecorder recorder(backend);
    const auto begin = std::chrono::steady_clock::now();
    try {
        recorder.start(options(), folder.path());
        ADD_FAILURE() << "the take started without its camera";
    } catch (const StudioError& error) {
        EXPECT_EQ(error.description(), "Recording failed: camera not found");
    }
    EXPECT_EQ(backend.cameraLookups, ScreenRecorder::cameraLookups);
    EXPECT_GE(std::chrono::steady_clock::now() - begin, std::chrono::milliseconds(2900));
    recorder.cancel();
}

}  // namespace
}  // namespace tavrin
