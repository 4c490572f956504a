#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "EditorTestSupport.h"
#include "Support/PulseDaemon.h"
#include "TavrinCore/Editor/PulseAudioOutput.h"

namespace tavrin::testing {
namespace {

using namespace std::chrono_literals;

// A three-second project at 60 pictures per second with sound plays in real time on the tests' sound server,
// the canvas asking for a picture every few milliseconds as a display would. Strictly: the player reports no
// picture it failed to have ready in time, and the canvas shows nearly all of them (it may itself miss one when
// the test machine holds the main thread back).
void playsThroughInRealTime(int width, int height, bool strict) {
    ASSERT_NE(PulseDaemon::shared(), nullptr);
    TemporaryDirectory folder;
    MovieSpec screen = pictureSpec(3 * 60);
    screen.width = width;
    screen.height = height;
    screen.framesPerSecond = 60;
    screen.keyframeInterval = 60;
    const auto package = RecordingPackageBuilder(folder.path() / "Real time.tavrin")
                             .screen(screen)
                             .microphone(toneSpec(3, 0.3))
                             .build();
    auto audio = PulseAudioOutput::connect();
    ASSERT_TRUE(audio);
    EditorModel::Options options;
    options.clock = std::make_shared<SystemPlaybackClock>();
    options.audio = audio;
    options.settings = std::make_shared<QSettings>(QString::fromStdString((folder.path() / "s.ini").string()),
                                                   QSettings::IniFormat);
    auto model = EditorModel::make(package, options);
    bool loaded = false;
    model->load([&] { loaded = true; });
    ASSERT_TRUE(pumpUntil([&] { return loaded && model->pendingWork() == 0; }));
    ASSERT_TRUE(model->session()) << model->loadError().value_or("");

    const long long blocksBefore = audio->blocksWritten();
    model->play();
    ASSERT_TRUE(pumpUntil([&] { return model->player().rate() == 1; }, 5s));
    const auto output = model->videoOutput();
    ASSERT_TRUE(pumpUntil(
        [&] {
            model->currentFrame();
            return !model->isPlaying();
        },
        10s));
    EXPECT_NEAR(model->currentMs(), model->durationMs(), 40);
    if (strict) {
        EXPECT_EQ(output->droppedFrames(), 0) << output->presentedFrames() << " shown";
        EXPECT_GE(output->presentedFrames(), 170);
    } else {
        EXPECT_GE(output->presentedFrames(), 90);
    }
    // Sound went to the server while the project played, in 10 ms blocks paced by it (a busy test machine may
    // hold the server back).
    EXPECT_GE(audio->blocksWritten() - blocksBefore, 100);
}

// The sound server, the system clock and decoding ahead together; the sanitized build is too slow to promise
// every picture, so this one only asks that playback runs through with sound.
TEST(EditorRealTime, ASmallProjectPlaysThroughWithSound) { playsThroughInRealTime(640, 360, false); }

// The 1-minute load average of the machine.
double loadAverage() {
    std::ifstream file("/proc/loadavg");
    double load = 0;
    file >> load;
    return load;
}

TEST(EditorRealTime, A1080p60ProjectPlaysThroughWithoutDroppedPictures) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "Decoding 1080p pictures under the address sanitizer does not keep up with 60 per second; the "
                    "optimised build runs this test.";
#endif
    // A promise of real time holds only when the machine has a core to spare for the decoder.
    const double load = loadAverage();
    const unsigned cores = std::thread::hardware_concurrency();
    if (load >= cores) {
        GTEST_SKIP() << "The machine is busy (load " << load << " on " << cores << " cores)";
    }
    playsThroughInRealTime(1920, 1080, true);
}

}  // namespace
}  // namespace tavrin::testing
