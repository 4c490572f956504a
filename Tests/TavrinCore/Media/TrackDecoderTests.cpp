#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <vector>

#include "Support/MovieBuilder.h"
#include "Support/TemporaryDirectory.h"
#include "TavrinCore/Media/AudioTrackDecoder.h"
#include "TavrinCore/Media/MediaAsset.h"
#include "TavrinCore/Media/MediaError.h"
#include "TavrinCore/Media/VideoTrackDecoder.h"

namespace tavrin {
namespace {

using testing::MovieSpec;
using testing::TemporaryDirectory;

int indexOf(const VideoFrame& frame) {
    return testing::frameIndexOf(frame.frame->data[0], frame.frame->linesize[0], frame.width(), frame.height());
}

// The frame shown at t is the last frame starting at or before t.
int expectedIndex(double seconds, double startSeconds, int fps, int count) {
    const int index = static_cast<int>(std::floor((seconds - startSeconds) * fps + 1e-9));
    return std::clamp(index, 0, count - 1);
}

TEST(VideoTrackDecoder, GivesTheFrameShownAtEachTimeAndSeeksOnlyOnJumps) {
    TemporaryDirectory folder;
    struct Case {
        const char* name;
        MovieSpec spec;
    };
    MovieSpec plain;
    plain.frameCount = 90;
    plain.keyframeInterval = 15;
    MovieSpec reordered = plain;
    reordered.bFrames = true;
    MovieSpec late = plain;
    late.videoStartSeconds = 0.5;
    for (const Case& c : {Case{"plain", plain}, Case{"b-frames", reordered}, Case{"late start", late}}) {
        SCOPED_TRACE(c.name);
        const auto file = folder / (std::string(c.name) + ".mp4");
        writeMovie(file, c.spec);
        VideoTrackDecoder decoder(file, 0);
        const double start = c.spec.videoStartSeconds;
        // Forward play at a frame rate other than the movie's, then jumps back and far ahead.
        for (int i = 0; i < 70; ++i) {
            const double t = start + i / 24.0;
            const VideoFrame* frame = decoder.frameAt(MediaTime::seconds(t, 48000));
            ASSERT_NE(frame, nullptr);
            EXPECT_EQ(indexOf(*frame), expectedIndex(t, start, 30, 90)) << t;
        }
        EXPECT_EQ(decoder.seekCount(), 1);
        for (const double t : {0.2, 2.95, 1.0 / 30, 0.0, 10.0}) {
            const VideoFrame* frame = decoder.frameAt(MediaTime::seconds(start + t, 48000));
            ASSERT_NE(frame, nullptr);
            EXPECT_EQ(indexOf(*frame), expectedIndex(start + t, start, 30, 90)) << t;
        }
        // Before the first frame: the first frame.
        EXPECT_EQ(indexOf(*decoder.frameAt(MediaTime::zero())), 0);
    }
}

TEST(VideoTrackDecoder, ConvertsOddSizesAndTurnsNothing) {
    TemporaryDirectory folder;
    MovieSpec spec;
    spec.width = 63;
    spec.height = 47;
    spec.pixelFormat = "yuv444p";
    spec.frameCount = 3;
    spec.firstIndex = 5;
    writeMovie(folder / "odd.mp4", spec);
    VideoTrackDecoder decoder(folder / "odd.mp4", 0);
    const VideoFrame* frame = decoder.frameAt(MediaTime::seconds(0.04));
    ASSERT_NE(frame, nullptr);
    const QImage picture = decoder.image(*frame);
    ASSERT_EQ(picture.size(), QSize(63, 47));
    EXPECT_EQ(testing::frameIndexFromPixels(63, 47, [&](int x, int y) { return qGray(picture.pixel(x, y)); }), 6);
    const VideoFrameView view = decoder.view(*frame);
    EXPECT_EQ(view.layout, VideoFrameView::Layout::yuv420p);
    EXPECT_EQ(testing::frameIndexOf(view.planes[0], static_cast<std::ptrdiff_t>(view.strides[0]), 63, 47), 6);
    EXPECT_EQ(decoder.image(*frame, QSize(16, 12)).size(), QSize(16, 12));
}

TEST(VideoTrackDecoder, DamagedMoviesEndOrFailCleanly) {
    TemporaryDirectory folder;
    MovieSpec spec;
    spec.frameCount = 30;
    writeMovie(folder / "whole.mp4", spec);
    // The movie box comes last in a plain MP4; cut the media data in half instead.
    const std::string bytes = testing::readFile(folder / "whole.mp4");
    const auto mdat = bytes.find("mdat");
    ASSERT_NE(mdat, std::string::npos);
    std::string damaged = bytes;
    for (std::size_t i = mdat + 200; i < mdat + 600 && i < damaged.size(); ++i) {
        damaged[i] = static_cast<char>(i * 7);
    }
    folder.write("garbled.mp4", damaged);
    VideoTrackDecoder decoder(folder / "garbled.mp4", 0);
    for (int i = 0; i < 40; ++i) {
        decoder.frameAt(MediaTime::make(i, 30));  // any picture or none, never a crash
    }
    EXPECT_THROW(VideoTrackDecoder(folder / "whole.mp4", 3), MediaError);
    EXPECT_THROW(VideoTrackDecoder(folder / "missing.mp4", 0), MediaError);
}

TEST(AudioTrackDecoder, ReadsFromAnyTimeExactlyAndOnWithoutSeeking) {
    TemporaryDirectory folder;
    MovieSpec spec;
    spec.audioSeconds = 1;
    spec.toneHz = 375;  // 128 samples a period at 48 kHz
    spec.toneAmplitude = 0.5;
    writeMovie(folder / "tone.m4a", spec);
    AudioTrackDecoder decoder(folder / "tone.m4a", 0, AudioFormat{48000, 2, AV_SAMPLE_FMT_FLT});
    std::vector<float> samples(2 * 4800);
    decoder.seek(MediaTime::seconds(0.25));
    ASSERT_EQ(decoder.read(samples.data(), 4800), 4800);
    // The phase of the tone shows that the first sample is the one at 0.25 s.
    for (int n = 0; n < 4800; n += 97) {
        const double expected = 0.5 * std::sin(2 * M_PI * 375 * (0.25 + n / 48000.0));
        EXPECT_NEAR(samples[2 * n], expected, 0.03) << n;
        EXPECT_FLOAT_EQ(samples[2 * n], samples[2 * n + 1]);
    }
    decoder.seek(MediaTime::seconds(0.35));  // where the last read ended
    EXPECT_EQ(decoder.seekCount(), 1);
    int total = 4800;
    while (const int read = decoder.read(samples.data(), 4800)) {
        total += read;
    }
    EXPECT_NEAR(total, 48000 * 0.75, 1100);
}

TEST(AudioTrackDecoder, KeepsTheTimeOfAudioAfterLostPacketsWhenAskedTo) {
    TemporaryDirectory folder;
    MovieSpec spec;
    spec.audioSeconds = 2;
    spec.toneAmplitude = 0.5;
    spec.droppedAudioSeconds = {{0.5, 1.0}};
    writeMovie(folder / "lost.m4a", spec);
    // The level of 10 ms blocks from the start, at 8 kHz.
    const auto levels = [&](AudioTiming timing) {
        AudioTrackDecoder decoder(folder / "lost.m4a", 0, AudioFormat{8000, 1, AV_SAMPLE_FMT_FLT}, timing);
        std::vector<float> block(80);
        std::vector<float> result;
        while (decoder.read(block.data(), 80) == 80) {
            float peak = 0;
            for (const float sample : block) {
                peak = std::max(peak, std::abs(sample));
            }
            result.push_back(peak);
        }
        return result;
    };
    const auto continuous = levels(AudioTiming::continuous);
    const auto stamped = levels(AudioTiming::timestamps);
    EXPECT_NEAR(continuous.size(), 150, 3) << "laid end to end, the lost half second is gone";
    EXPECT_NEAR(stamped.size(), 200, 3);
    for (int block = 55; block < 95; ++block) {
        EXPECT_LT(stamped[block], 0.01) << "silence where packets were lost: " << block;
    }
    for (int block = 110; block < 190; block += 10) {
        EXPECT_GT(stamped[block], 0.4) << "the tone after the gap, at its own time: " << block;
    }
}

}  // namespace
}  // namespace tavrin
