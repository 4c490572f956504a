#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "CaptureTestSupport.h"
#include "Support/SyntheticCapture.h"
#include "Support/TemporaryDirectory.h"
#include "Support/X11Desktop.h"
#include "TavrinCore/Capture/DiskSpace.h"
#include "TavrinCore/Capture/LinuxCaptureBackend.h"
#include "TavrinCore/Capture/ScreenRecorder.h"
#include "TavrinCore/Capture/X11ScreenSource.h"
#include "TavrinCore/Media/HLSPlaylist.h"

namespace tavrin {
namespace {

namespace fs = std::filesystem;
using testing::IndexWindow;
using testing::X11Desktop;

// A decoded picture of a take with the luma plane kept, to read indices from any part of it.
struct TakePicture {
    double seconds = 0;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> lumaPlane;

    int luma(int x, int y) const { return lumaPlane[static_cast<std::size_t>(y * width + x)]; }
    // The index shown by the rectangle (picture pixels).
    int indexIn(int x, int y, int w, int h) const {
        return testing::frameIndexFromPixels(w, h, [&](int px, int py) { return luma(x + px, y + py); });
    }
};

std::vector<TakePicture> decodeChannel(const fs::path& package, const fs::path& scratch) {
    const fs::path movie = HLSPlaylist::join(package / "recording/channel-1-display-0.m3u8", scratch / "joined");
    StreamDecoder decoder(movie, 0, AVMEDIA_TYPE_VIDEO);
    ffmpeg::Frame frame = ffmpeg::makeFrame();
    std::vector<TakePicture> pictures;
    while (decoder.receive(frame.get())) {
        TakePicture picture;
        picture.seconds = static_cast<double>(frame->best_effort_timestamp) * av_q2d(decoder.stream()->time_base);
        picture.width = frame->width;
        picture.height = frame->height;
        picture.lumaPlane.resize(static_cast<std::size_t>(frame->width * frame->height));
        for (int y = 0; y < frame->height; ++y) {
            std::memcpy(picture.lumaPlane.data() + y * frame->width, frame->data[0] + y * frame->linesize[0],
                        static_cast<std::size_t>(frame->width));
        }
        pictures.push_back(std::move(picture));
        av_frame_unref(frame.get());
    }
    return pictures;
}

// Shows a rising index in a window, about 20 times a second, until it goes away.
class IndexAnimator {
public:
    explicit IndexAnimator(IndexWindow& window)
        : thread_([this, &window] {
              while (!stopping_.load()) {
                  window.show(++shown_);
                  std::this_thread::sleep_for(std::chrono::milliseconds(50));
              }
          }) {}
    ~IndexAnimator() {
        stopping_ = true;
        thread_.join();
    }
    int shown() const { return shown_.load(); }

private:
    std::atomic<bool> stopping_{false};
    std::atomic<int> shown_{0};
    std::thread thread_;
};

class LiveScreenTake : public ::testing::Test {
protected:
    void SetUp() override {
        desktop = X11Desktop::shared();
        ASSERT_NE(desktop, nullptr);
    }

    // Records a take of the target for about `seconds` of real time and gives its package.
    fs::path record(const CaptureTarget& target, double seconds, ScreenRecorder::Options options) {
        options.target = target;
        options.captureMicrophone = false;
        options.fps = 30;
        ScreenRecorder recorder(backend);
        recorder.start(options, folder.path());
        std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int>(seconds * 1000)));
        return recorder.stop();
    }
    fs::path record(const CaptureTarget& target, double seconds) {
        return record(target, seconds, ScreenRecorder::Options(target));
    }

    X11Desktop* desktop = nullptr;
    testing::TemporaryDirectory folder;
    LinuxCaptureBackend backend;
    DiskSpace::ScopedVolumeStats freeSpace{testing::plentyOfFreeSpace};
};

TEST_F(LiveScreenTake, ListsBothMonitorsAndTheWindowsOfEachProcess) {
    IndexWindow other(*desktop, 100, 100, 200, 150, "Editor", desktop->windowManagerPID());
    IndexWindow ours(*desktop, 400, 100, 200, 150, "Tavrin", static_cast<std::int32_t>(::getpid()));
    ASSERT_TRUE(other.waitPlaced());
    ASSERT_TRUE(ours.waitPlaced());
    const ShareableContent content = backend.shareableContent();
    ASSERT_EQ(content.displays.size(), 2u);
    EXPECT_EQ(content.displays[0].frame, Rect(0, 0, 1920, 1080));
    EXPECT_EQ(content.displays[1].frame, Rect(1920, 0, 1280, 1080));
    const auto find = [&](xcb_window_t id) {
        return std::find_if(content.windows.begin(), content.windows.end(),
                            [&](const CaptureWindow& window) { return window.id == id; });
    };
    ASSERT_NE(find(other.id()), content.windows.end());
    EXPECT_EQ(find(other.id())->appID, "Editor");
    EXPECT_EQ(find(other.id())->pid, desktop->windowManagerPID());
    EXPECT_EQ(find(other.id())->frame, Rect(100, 100, 200, 150));
    // Stacking order: the later window is above.
    EXPECT_LT(find(other.id()), find(ours.id()));

    const CaptureArea area = backend.resolve(CaptureTarget::display(1), {true, {}, false}, 2);
    EXPECT_EQ(area.hiddenWindowIDs, (std::vector<std::uint32_t>{ours.id()}));
}

TEST_F(LiveScreenTake, RecordsTheDisplayWithoutOurWindow) {
    // The editor's cells under our window are black (bits 6, 7, 10 and 11 clear); our window is white.
    constexpr int editorIndex = 0b1010'0000'1000;
    IndexWindow other(*desktop, 100, 100, 400, 300, "Editor", desktop->windowManagerPID());
    IndexWindow ours(*desktop, 300, 200, 400, 300, "Tavrin", static_cast<std::int32_t>(::getpid()));
    IndexWindow clock(*desktop, 1200, 600, 200, 150, "Clock", desktop->serverPID());
    for (IndexWindow* window : {&other, &ours, &clock}) {
        ASSERT_TRUE(window->waitPlaced());
    }
    other.show(editorIndex);
    ours.show(4095);
    const fs::path package = [&] {
        IndexAnimator animator(clock);
        return record(CaptureTarget::display(1), 1.5);
    }();

    const auto pictures = decodeChannel(package, folder.path());
    ASSERT_GE(pictures.size(), 5u);
    EXPECT_EQ(pictures.front().width, 1920);
    EXPECT_EQ(pictures.front().height, 1080);
    int last = -1;
    for (const TakePicture& picture : pictures) {
        // Taken out, our window leaves the editor's cells under it as they are.
        EXPECT_EQ(picture.indexIn(100, 100, 400, 300), editorIndex) << picture.seconds;
        // Where it covered only the desktop, the desktop shows.
        EXPECT_LT(picture.luma(600, 450), 40) << picture.seconds;
        // A changing window elsewhere is followed from frame to frame.
        const int index = picture.indexIn(1200, 600, 200, 150);
        EXPECT_GE(index, last) << picture.seconds;
        last = index;
    }
    EXPECT_GT(last, pictures.front().indexIn(1200, 600, 200, 150));
}

TEST_F(LiveScreenTake, RecordsAnAreaOfTheSecondMonitorAndOurWindowWhenAsked) {
    IndexWindow ours(*desktop, 2100, 300, 240, 180, "Tavrin", static_cast<std::int32_t>(::getpid()));
    ASSERT_TRUE(ours.waitPlaced());
    ours.show(0xA5A);
    ScreenRecorder::Options options(CaptureTarget::display(2));
    options.includeOwnWindows = true;
    const fs::path package = record(CaptureTarget::areaOf(2, {2050, 250, 401, 301}), 0.8, options);

    const auto pictures = decodeChannel(package, folder.path());
    ASSERT_GE(pictures.size(), 1u);
    for (const TakePicture& picture : pictures) {
        EXPECT_EQ(picture.width, 400);
        EXPECT_EQ(picture.height, 300);
        // The window sits 50 pixels into the area each way (401 × 301 scaled to the even 400 × 300).
        EXPECT_EQ(picture.indexIn(50, 50, 240, 180), 0xA5A) << picture.seconds;
    }
}

TEST(X11ScreenSources, SkipUnchangedTicksButSendAPictureEveryTwoSeconds) {
    X11Desktop* desktop = X11Desktop::shared();
    ASSERT_NE(desktop, nullptr);
    IndexWindow still(*desktop, 1000, 600, 64, 48, "Still", desktop->windowManagerPID());
    ASSERT_TRUE(still.waitPlaced());
    still.show(7);
    X11CapturePlan plan;
    plan.x = 1000;
    plan.y = 600;
    plan.width = 64;
    plan.height = 48;
    plan.framesPerSecond = 20;
    X11ScreenSource source(plan);

    struct Counter final : CaptureOutput {
        std::atomic<int> frames{0};
        std::atomic<int> index{-1};
        void captureDidOutputVideo(const CaptureVideoFrame& frame) override {
            index = testing::frameIndexFromPixels(frame.width, frame.height, [&](int x, int y) {
                return frame.planes[0][static_cast<std::size_t>(y * frame.strides[0] + x * 4 + 1)];
            });
            ++frames;
        }
        void captureDidOutputAudio(CaptureOutputType, const CaptureAudioBuffer&) override {}
        void captureDidStop(const std::string&) override {}
    } counter;
    const auto started = std::chrono::steady_clock::now();
    source.start(counter);
    // The first tick sends a picture; then nothing changes for 2.5 s: one more keeps the stream alive (more
    // only when a busy machine stretches the wait past 4 s).
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    const auto quiet = source.statistics();
    const auto waited = std::chrono::steady_clock::now() - started;
    EXPECT_GE(quiet.frames, 2);
    EXPECT_LE(quiet.frames, 1 + waited / std::chrono::seconds(2));
    EXPECT_GE(quiet.unchanged, 10 * quiet.frames);
    EXPECT_EQ(counter.index.load(), 7);
    still.show(8);
    EXPECT_TRUE(testing::waitFor([&] { return counter.index.load() == 8; }, std::chrono::seconds(2)));
    source.stop();
    EXPECT_EQ(counter.frames.load(), source.statistics().frames);
}

}  // namespace
}  // namespace tavrin

namespace tavrin {
namespace {

TEST_F(LiveScreenTake, RecordsAWindowOnItsOwnEvenWhereAnotherCoversIt) {
    IndexWindow recorded(*desktop, 200, 150, 320, 240, "Editor", desktop->windowManagerPID());
    IndexWindow cover(*desktop, 360, 250, 300, 200, "Terminal", desktop->serverPID());
    ASSERT_TRUE(recorded.waitPlaced());
    ASSERT_TRUE(cover.waitPlaced());
    cover.show(4095);
    const fs::path package = [&] {
        IndexAnimator animator(recorded);
        return record(CaptureTarget::window(recorded.id()), 1.2);
    }();

    const auto pictures = decodeChannel(package, folder.path());
    ASSERT_GE(pictures.size(), 5u);
    int last = -1;
    for (const TakePicture& picture : pictures) {
        EXPECT_EQ(picture.width, 320);
        EXPECT_EQ(picture.height, 240);
        // Read over the whole window, covered cells included.
        const int index = picture.indexIn(0, 0, 320, 240);
        EXPECT_GE(index, std::max(last, 0)) << picture.seconds;
        last = index;
    }
    EXPECT_GT(last, pictures.front().indexIn(0, 0, 320, 240));
}

TEST_F(LiveScreenTake, RecordsOnlyTheChosenApplicationsWindows) {
    IndexWindow first(*desktop, 100, 100, 240, 180, "Editor", desktop->windowManagerPID());
    IndexWindow second(*desktop, 500, 100, 240, 180, "Editor", desktop->windowManagerPID());
    IndexWindow other(*desktop, 300, 400, 240, 180, "Terminal", desktop->serverPID());
    for (IndexWindow* window : {&first, &second, &other}) {
        ASSERT_TRUE(window->waitPlaced());
    }
    first.show(0x123);
    second.show(0x456);
    other.show(4095);
    const fs::path package = record(CaptureTarget::apps(1, {"Editor"}), 0.8);

    const auto resolved = backend.resolved();
    ASSERT_TRUE(resolved && resolved->appsSelection);
    EXPECT_EQ(resolved->appsSelection->pids, (std::set<std::int32_t>{desktop->windowManagerPID()}));
    const auto pictures = decodeChannel(package, folder.path());
    ASSERT_GE(pictures.size(), 1u);
    for (const TakePicture& picture : pictures) {
        EXPECT_EQ(picture.indexIn(100, 100, 240, 180), 0x123) << picture.seconds;
        EXPECT_EQ(picture.indexIn(500, 100, 240, 180), 0x456) << picture.seconds;
        // The other application's window is not drawn: its place is black.
        EXPECT_EQ(picture.indexIn(300, 400, 240, 180), 0) << picture.seconds;
    }
}

TEST_F(LiveScreenTake, FollowsAnApplicationsNewProcessWithinASecond) {
    IndexWindow first(*desktop, 100, 100, 240, 180, "Editor", desktop->windowManagerPID());
    ASSERT_TRUE(first.waitPlaced());
    first.show(0x123);
    ScreenRecorder::Options options(CaptureTarget::apps(1, {"Editor"}));
    options.captureMicrophone = false;
    options.fps = 30;
    ScreenRecorder recorder(backend);
    recorder.start(options, folder.path());
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    // The application starts a second process with a window of its own.
    IndexWindow later(*desktop, 600, 300, 240, 180, "Editor", desktop->serverPID());
    ASSERT_TRUE(later.waitPlaced());
    later.show(0x777);
    std::this_thread::sleep_for(std::chrono::milliseconds(1800));
    const fs::path package = recorder.stop();

    const auto pictures = decodeChannel(package, folder.path());
    ASSERT_GE(pictures.size(), 2u);
    EXPECT_EQ(pictures.front().indexIn(600, 300, 240, 180), 0);
    EXPECT_EQ(pictures.back().indexIn(600, 300, 240, 180), 0x777);
    EXPECT_EQ(pictures.back().indexIn(100, 100, 240, 180), 0x123);
}

}  // namespace
}  // namespace tavrin
