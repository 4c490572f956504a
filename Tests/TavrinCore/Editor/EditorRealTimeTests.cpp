#include <gtest/gtest.h>

#include "EditorTestSupport.h"
#include "Support/PulseDaemon.h"
#include "TavrinCore/Editor/PulseAudioOutput.h"

namespace tavrin::testing {
namespace {

using namespace std::chrono_literals;

// A 1080p60 project with sound plays in real time on the tests' sound server, the canvas asking for a picture
// every few milliseconds as a display would, and the player's own counters report no picture passed over.
TEST(EditorRealTime, A1080p60ProjectPlaysThroughWithoutDroppedPictures) {
    ASSERT_NE(PulseDaemon::shared(), nullptr);
    TemporaryDirectory folder;
    MovieSpec screen = pictureSpec(3 * 60);
    screen.width = 1920;
    screen.height = 1080;
    screen.framesPerSecond = 60;
    screen.keyframeInterval = 60;
    const auto package = RecordingPackageBuilder(folder.path() / "Full HD.tavrin")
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
    EXPECT_EQ(output->droppedFrames(), 0);
    EXPECT_GE(output->presentedFrames(), 170);
    EXPECT_GT(audio->blocksWritten(), 250);
}

}  // namespace
}  // namespace tavrin::testing
