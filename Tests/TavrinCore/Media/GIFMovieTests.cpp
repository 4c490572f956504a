#include <gtest/gtest.h>

#include "Support/GIFBuilder.h"
#include "Support/MovieBuilder.h"
#include "Support/TemporaryDirectory.h"
#include "TavrinCore/Foundation/StudioError.h"
#include "TavrinCore/Media/GIFMovie.h"
#include "TavrinCore/Media/MediaAsset.h"
#include "TavrinCore/Media/MediaError.h"
#include "TavrinCore/Media/VideoTrackDecoder.h"

namespace tavrin {
namespace {

using testing::indexFrame;
using testing::TemporaryDirectory;

int indexAt(VideoTrackDecoder& decoder, double seconds) {
    const VideoFrame* frame = decoder.frameAt(MediaTime::seconds(seconds, 6000));
    if (frame == nullptr) {
        return -2;
    }
    const QImage picture = decoder.image(*frame);
    return testing::frameIndexFromPixels(picture.width(), picture.height(),
                                         [&](int x, int y) { return qGray(picture.pixel(x, y)); });
}

TEST(GIFMovie, AnimatedMeansAGIFWithSeveralFrames) {
    TemporaryDirectory folder;
    testing::writeGIF(folder / "two.gif", 8, 6, {indexFrame(8, 6, 1, 10), indexFrame(8, 6, 2, 10)});
    testing::writeGIF(folder / "TWO.GIF", 8, 6, {indexFrame(8, 6, 1, 10), indexFrame(8, 6, 2, 10)});
    testing::writeGIF(folder / "one.gif", 8, 6, {indexFrame(8, 6, 1, 10)});
    std::filesystem::copy_file(folder / "two.gif", folder / "two.png");
    folder.write("text.gif", "GIF89a but not really");
    EXPECT_TRUE(GIFMovie::isAnimated(folder / "two.gif"));
    EXPECT_TRUE(GIFMovie::isAnimated(folder / "TWO.GIF"));
    EXPECT_FALSE(GIFMovie::isAnimated(folder / "one.gif"));
    EXPECT_FALSE(GIFMovie::isAnimated(folder / "two.png"));
    EXPECT_FALSE(GIFMovie::isAnimated(folder / "text.gif"));
    EXPECT_FALSE(GIFMovie::isAnimated(folder / "missing.gif"));
}

TEST(GIFMovie, KeepsEveryFrameForItsOwnTimeAtAnEvenSize) {
    TemporaryDirectory folder;
    // Delays 0, 0.01, 0.02 and 0.5 s show for 0.1, 0.1, 0.02 and 0.5 s.
    testing::writeGIF(folder / "clip.gif", 31, 20,
                      {indexFrame(31, 20, 1, 0), indexFrame(31, 20, 2, 1), indexFrame(31, 20, 3, 2),
                       indexFrame(31, 20, 4, 50)});
    GIFMovie::write(folder / "clip.gif", folder / "clip.mp4");
    const auto asset = MediaAsset::open(folder / "clip.mp4");
    const MediaTrack* video = asset->firstTrack(MediaType::video);
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video->naturalSize, (Size{32, 20}));
    EXPECT_EQ(asset->firstTrack(MediaType::audio), nullptr);
    EXPECT_NEAR(video->timeRange.duration.toSeconds(), 0.72, 0.002);
    VideoTrackDecoder decoder(folder / "clip.mp4", video->index);
    const std::pair<double, int> shown[] = {{0.05, 1}, {0.15, 2}, {0.21, 3}, {0.3, 4}, {0.7, 4}};
    for (const auto& [seconds, index] : shown) {
        EXPECT_EQ(indexAt(decoder, seconds), index) << seconds;
    }
}

TEST(GIFMovie, PutsTransparencyOnBlack) {
    TemporaryDirectory folder;
    testing::GIFFrame see;
    see.pixels.assign(16 * 16, 3);  // all transparent
    testing::GIFFrame white = see;
    std::fill(white.pixels.begin(), white.pixels.end(), 1);
    testing::writeGIF(folder / "clear.gif", 16, 16, {see, white}, 3);
    GIFMovie::write(folder / "clear.gif", folder / "clear.mp4");
    VideoTrackDecoder decoder(folder / "clear.mp4", 0);
    const VideoFrame* frame = decoder.frameAt(MediaTime::zero());
    ASSERT_NE(frame, nullptr);
    EXPECT_LT(qGray(decoder.image(*frame).pixel(8, 8)), 20);
}

TEST(GIFMovie, RefusesUnreadableAndOversizedGIFsBeforeWriting) {
    TemporaryDirectory folder;
    folder.write("broken.gif", "GIF89a");
    // The header claims 20000 × 20000 pixels; the one frame inside is small.
    folder.write("huge.gif", testing::gifBytes(4, 4, {indexFrame(4, 4, 0, 10), indexFrame(4, 4, 1, 10)}, std::nullopt,
                                               std::pair(20000, 20000)));
    for (const char* name : {"broken.gif", "huge.gif", "missing.gif"}) {
        try {
            GIFMovie::write(folder / name, folder / "out.mp4");
            FAIL() << name;
        } catch (const StudioError& error) {
            EXPECT_EQ(error.description(), std::string("Invalid project: can't read the GIF ") + name);
        }
        EXPECT_FALSE(std::filesystem::exists(folder / "out.mp4"));
    }
}

TEST(GIFMovie, StopsWhenCancelled) {
    TemporaryDirectory folder;
    testing::writeGIF(folder / "two.gif", 8, 6, {indexFrame(8, 6, 1, 10), indexFrame(8, 6, 2, 10)});
    std::stop_source stop;
    stop.request_stop();
    EXPECT_THROW(GIFMovie::write(folder / "two.gif", folder / "out.mp4", stop.get_token()), MediaCancelled);
}

}  // namespace
}  // namespace tavrin
