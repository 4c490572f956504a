#include <gtest/gtest.h>

#include <cmath>

#include "EditorTestSupport.h"
#include "TavrinCore/Editor/AudioOutput.h"
#include "TavrinCore/Model/ExportRange.h"
#include "TavrinCore/Model/TimelineMap.h"
#include "TavrinCore/Session/RenderSession.h"

namespace tavrin::testing {
namespace {

using namespace std::chrono_literals;

constexpr int framesPerSecond = 30;
constexpr int sampleRate = 48000;

// Sound pulled by the test instead of a sound server.
class PulledAudio final : public AudioOutput {
public:
    void start(Pull pull) override { pull_ = std::move(pull); }
    void stop() override { pull_ = nullptr; }
    std::vector<float> pull(int frames) {
        std::vector<float> out(static_cast<std::size_t>(frames) * 2);
        pull_(out.data(), frames);
        return out;
    }

private:
    Pull pull_;
};

int frameIndex(const QImage& image) {
    const QImage gray = image.convertToFormat(QImage::Format_RGB32);
    return frameIndexFromPixels(gray.width(), gray.height(), [&](int x, int y) { return qGray(gray.pixel(x, y)); });
}

double rms(const std::vector<float>& samples) {
    double sum = 0;
    for (const float s : samples) {
        sum += static_cast<double>(s) * s;
    }
    return std::sqrt(sum / static_cast<double>(samples.size()));
}

// Silence with a 100 ms tone burst at each of the times.
std::vector<float> burstsAt(double seconds, const std::vector<double>& burstSeconds) {
    std::vector<float> samples(static_cast<std::size_t>(seconds * sampleRate), 0.0f);
    for (const double at : burstSeconds) {
        const auto first = static_cast<std::size_t>(at * sampleRate);
        for (std::size_t i = 0; i < sampleRate / 10 && first + i < samples.size(); ++i) {
            samples[first + i] = 0.8f * static_cast<float>(std::sin(2 * M_PI * 1000 * static_cast<double>(i) / sampleRate));
        }
    }
    return samples;
}

// A 3 s recording of indexed pictures with a microphone of bursts at 0.5 s and 2.5 s, cut to two slices: source
// 0...1000 at normal speed, then source 2000...3000 twice as fast, so the output lasts 1500 ms.
class EditorPlayback : public ::testing::Test {
protected:
    void SetUp() override {
        MovieSpec microphone;
        microphone.audioSamples = burstsAt(3, {0.5, 2.5});
        const auto package = RecordingPackageBuilder(folder_.path() / "Demo.tavrin")
                                 .screen(pictureSpec(3 * framesPerSecond))
                                 .microphone(microphone)
                                 .build();
        EditorModel::Options options;
        options.audio = audio_;
        rig_ = std::make_unique<ModelRig>(package, folder_.path() / "settings.ini", options);
        ASSERT_TRUE(rig_->load());
        ASSERT_TRUE(model().session()) << model().loadError().value_or("");
        model().updateScene(true, [](ProjectScene& scene) {
            Slice first = scene.slices.front();
            first.sourceStartMs = 0;
            first.sourceEndMs = 1000;
            Slice second = first;
            second.id = "FAST";
            second.sourceStartMs = 2000;
            second.sourceEndMs = 3000;
            second.timeScale = 0.5;
            scene.slices = {first, second};
        });
        ASSERT_TRUE(rig_->quiet());
        ASSERT_DOUBLE_EQ(model().durationMs(), 1500);
    }

    EditorModel& model() { return *rig_->model; }

    // Moves the clock on until the playhead has passed the output time.
    void runTo(double outputMs) {
        const double left = outputMs - model().player().currentMs();
        if (left > 0) {
            rig_->clock->advance(left / 1000);
        }
    }

    // The index shown at the playhead once the pictures there are decoded; -1 when none came.
    int shownIndex(int expected) {
        int shown = -1;
        pumpUntil(
            [&] {
                if (const auto frame = model().currentFrame()) {
                    shown = frameIndex(*frame->image);
                }
                return shown == expected;
            },
            5s);
        return shown;
    }

    TemporaryDirectory folder_;
    std::shared_ptr<PulledAudio> audio_ = std::make_shared<PulledAudio>();
    std::unique_ptr<ModelRig> rig_;
};

TEST_F(EditorPlayback, PlaybackShowsTheSourceFrameOfEachOutputTimeAcrossCutsAndSpeeds) {
    const TimelineMap& map = *model().session()->tracks()->timeline;
    model().play();
    ASSERT_TRUE(pumpUntil([&] { return model().player().rate() == 1; }));
    for (const double outputMs : {0.0, 250.0, 700.0, 990.0, 1100.0, 1300.0, 1450.0}) {
        runTo(outputMs);
        const double sourceMs = map.sourceTimeAtOutput(model().player().currentMs());
        const int expected = static_cast<int>(std::floor(sourceMs * framesPerSecond / 1000 + 1e-6));
        EXPECT_EQ(shownIndex(expected), expected) << "output " << outputMs << " ms, source " << sourceMs << " ms";
        EXPECT_NEAR(model().currentMs(), outputMs, EditorModel::tickIntervalMs + 1);
    }
    runTo(1600);
    ASSERT_TRUE(pumpUntil([&] { return !model().isPlaying(); }));
    EXPECT_NEAR(model().currentMs(), 1500, 1);
}

TEST_F(EditorPlayback, SoundFollowsTheOutputTimeLine) {
    model().play();
    ASSERT_TRUE(pumpUntil([&] { return model().player().rate() == 1; }));
    // The burst at source 500 ms plays at output 500 ms; the one at source 2500 ms at output 1250 ms, sped up to
    // 50 ms.
    struct Window {
        double fromMs;
        bool loud;
    };
    for (const Window window : {Window{300, false}, Window{520, true}, Window{800, false}, Window{1260, true},
                                Window{1400, false}}) {
        runTo(window.fromMs);
        // 30 ms from the playhead on.
        const std::vector<float> samples = audio_->pull(sampleRate * 3 / 100);
        if (window.loud) {
            EXPECT_GT(rms(samples), 0.05) << window.fromMs;
        } else {
            EXPECT_LT(rms(samples), 0.02) << window.fromMs;
        }
    }
}

TEST_F(EditorPlayback, HoverPreviewRoundsToWholeFramesAndStaysInTheTimeline) {
    const std::vector<std::pair<double, double>> cases = {
        {9, 16.666666666666668}, {8, 0}, {25, 33.333333333333336}, {1000, 1000.0000000000001}, {-5, 0}, {9000, 1500},
    };
    for (const auto& [asked, stored] : cases) {
        model().setHoverPreview(asked);
        ASSERT_TRUE(model().previewMs());
        EXPECT_EQ(*model().previewMs(), stored) << asked;
    }
    model().setHoverPreview(std::nullopt);
    EXPECT_FALSE(model().previewMs());
}

TEST_F(EditorPlayback, AMarkedRangePlaysFromItsStartAndRestsOnItsEnd) {
    model().updateScene(true, [](ProjectScene& scene) { scene.tavrinExportRange = ExportRange(200.0, 600.0); });
    ASSERT_TRUE(model().exportRangeMs());
    bool sought = false;
    model().seek(595, [&] { sought = true; });
    ASSERT_TRUE(pumpUntil([&] { return sought; }));
    model().play();
    ASSERT_TRUE(pumpUntil([&] { return model().player().rate() == 1 && !model().isRestartingLoop(); }));
    EXPECT_TRUE(model().isPlayingMarkedPart());
    EXPECT_NEAR(model().currentMs(), 200, 1);
    runTo(650);
    ASSERT_TRUE(pumpUntil([&] { return !model().isPlaying() && model().currentMs() == 600; }));
    EXPECT_EQ(shownIndex(18), 18);

    // Outside the range, ordinary playback runs to the end of the timeline.
    sought = false;
    model().seek(1000, [&] { sought = true; });
    ASSERT_TRUE(pumpUntil([&] { return sought; }));
    model().play();
    EXPECT_FALSE(model().isPlayingMarkedPart());
}

TEST_F(EditorPlayback, LoopingRestartsAtTheStartWithoutADoubleRestart) {
    model().setLoopsPlayback(true);
    model().play();
    ASSERT_TRUE(pumpUntil([&] { return model().player().rate() == 1; }));
    runTo(1499.5);
    ASSERT_TRUE(pumpUntil([&] { return model().isRestartingLoop(); }));
    rig_->clock->advance(0.05);
    ASSERT_TRUE(pumpUntil([&] { return !model().isRestartingLoop(); }));
    EXPECT_TRUE(model().isPlaying());
    EXPECT_LT(model().currentMs(), 200);
    EXPECT_EQ(shownIndex(0) >= 0, true);
}

TEST_F(EditorPlayback, StepsAndSeeksStayInsideTheTimeline) {
    model().step(-1);
    ASSERT_TRUE(pumpUntil([&] { return model().pendingWork() == 0; }));
    pumpFor(50ms);
    EXPECT_EQ(model().currentMs(), 0);
    bool sought = false;
    model().seek(99'999, [&] { sought = true; });
    ASSERT_TRUE(pumpUntil([&] { return sought; }));
    EXPECT_EQ(model().currentMs(), 1500);
    model().step(1);
    pumpFor(50ms);
    EXPECT_EQ(model().currentMs(), 1500);
}

TEST_F(EditorPlayback, AnExportOfTheProjectHoldsPlaybackBack) {
    struct Exporting : EditorHost {
        bool running = true;
        bool isExporting(const std::filesystem::path&) const override { return running; }
    } host;
    EditorModel::Options options;
    options.host = &host;
    ModelRig rig(model().url(), folder_.path() / "other.ini", options);
    ASSERT_TRUE(rig.load());
    rig.model->play();
    EXPECT_FALSE(rig.model->isPlaying());
    host.running = false;
    rig.model->play();
    EXPECT_TRUE(rig.model->isPlaying());
}

}  // namespace
}  // namespace tavrin::testing

namespace tavrin::testing {
namespace {

TEST(EditorCamera, CameraFramesFollowThePlayheadAndAreMadeOncePerPicture) {
    TemporaryDirectory folder;
    const auto package = RecordingPackageBuilder(folder.path() / "Camera.tavrin")
                             .screen(pictureSpec(3 * framesPerSecond))
                             .camera(pictureSpec(3 * framesPerSecond, 100))
                             .build();
    ModelRig rig(package, folder.path() / "settings.ini");
    ASSERT_TRUE(rig.load());
    ASSERT_TRUE(rig.quiet());
    EditorModel& model = *rig.model;
    ASSERT_TRUE(model.cameraOutput());
    std::optional<CameraFrame> frame;
    ASSERT_TRUE(pumpUntil([&] {
        frame = model.cameraFrame(0);
        return frame.has_value();
    }));
    EXPECT_EQ(frameIndex(*frame->image), 100);
    // Nothing new for the same time: the same picture object again.
    const auto again = model.cameraFrame(0);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->image, frame->image);

    bool sought = false;
    model.seek(1000, [&] { sought = true; });
    ASSERT_TRUE(pumpUntil([&] { return sought; }));
    ASSERT_TRUE(pumpUntil([&] {
        frame = model.cameraFrame(1000);
        return frame && frameIndex(*frame->image) == 130;
    }));
}

}  // namespace
}  // namespace tavrin::testing
