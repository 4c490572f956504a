#include <gtest/gtest.h>

#include <mutex>

#include "Support/ChildProcess.h"
#include "Support/MovieBuilder.h"
#include "Support/TemporaryDirectory.h"
#include "TavrinCore/Capture/CaptureDeviceSource.h"
#include "TavrinCore/Capture/HostClock.h"
#include "TavrinCore/Foundation/StudioError.h"

namespace tavrin {
namespace {

struct Delivered {
    int index;
    std::int64_t hostTimeNs;
    int width;
    int height;
    CapturePixelFormat format;
};

TEST(CaptureDeviceSources, DeliverAMoviesFramesAsACameraWouldOnTheHostClock) {
    testing::TemporaryDirectory folder;
    const auto movie = folder / "camera.mp4";
    testing::MovieSpec spec = testing::pictureSpec(20);
    // A size of its own comes out as it is.
    spec.width = 66;
    spec.height = 50;
    testing::writeMovie(movie, spec);

    CaptureDeviceSource source({movie.string(), "", "Test camera", false, 1080, true});
    EXPECT_DOUBLE_EQ(source.maxFramesPerSecond(), 30);
    std::mutex mutex;
    std::vector<Delivered> frames;
    source.setOnVideo([&](const CaptureVideoFrame& frame) {
        std::lock_guard guard(mutex);
        frames.push_back({testing::frameIndexOf(frame.planes[0], frame.strides[0], frame.width, frame.height),
                          frame.hostTimeNs, frame.width, frame.height, frame.format});
    });
    const std::int64_t started = HostClock::monotonicNowNs();
    source.start();
    ASSERT_TRUE(testing::waitFor(
        [&] {
            std::lock_guard guard(mutex);
            return frames.size() == 20;
        },
        std::chrono::seconds(10)));
    source.stop();

    for (std::size_t n = 0; n < frames.size(); ++n) {
        EXPECT_EQ(frames[n].index, static_cast<int>(n));
        EXPECT_EQ(frames[n].width, 66);
        EXPECT_EQ(frames[n].height, 50);
        EXPECT_EQ(frames[n].format, CapturePixelFormat::nv12);
        // Arrival times, a thirtieth of a second apart as the movie paces them.
        EXPECT_GE(frames[n].hostTimeNs, started);
        if (n > 0) {
            EXPECT_GT(frames[n].hostTimeNs, frames[n - 1].hostTimeNs);
        }
    }
    const double seconds = static_cast<double>(frames.back().hostTimeNs - frames.front().hostTimeNs) / 1e9;
    EXPECT_NEAR(seconds, 19.0 / 30, 0.1);
}

TEST(CaptureDeviceSources, StopHandingFramesOnceTheHandlerIsCleared) {
    testing::TemporaryDirectory folder;
    const auto movie = folder / "camera.mp4";
    testing::writeMovie(movie, testing::pictureSpec(30));
    CaptureDeviceSource source({movie.string(), "", "", false, std::nullopt, true});
    std::atomic<int> count{0};
    source.setOnVideo([&](const CaptureVideoFrame&) {
        if (++count == 3) {
            // From inside the handler, as a screenshot does with its first frame.
            source.setOnVideo(nullptr);
        }
    });
    source.start();
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    source.stop();
    EXPECT_EQ(count.load(), 3);
}

TEST(CaptureDeviceSources, NameTheDeviceThatCantBeUsed) {
    try {
        CaptureDeviceSource source({"/dev/video-missing", "video4linux2", "Desk camera", false, 1080, false});
        FAIL() << "a missing device opened";
    } catch (const StudioError& error) {
        EXPECT_EQ(error.description(), "Recording failed: can't use Desk camera");
    }
}

}  // namespace
}  // namespace tavrin
