#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <fstream>
#include <mutex>
#include <thread>

#include "CaptureTestSupport.h"
#include "Support/SyntheticCapture.h"
#include "Support/TemporaryDirectory.h"
#include "TavrinCore/Capture/HLSSegmentWriter.h"
#include "TavrinCore/Media/HLSPlaylist.h"
#include "TavrinCore/Media/VideoTrackDecoder.h"

namespace fs = std::filesystem;

namespace tavrin {
namespace {

using testing::IndexPictures;
using testing::TemporaryDirectory;
using testing::ToneBursts;
using testing::readFile;
using Entry = HLSSegmentWriter::Entry;

constexpr std::int64_t second = 1'000'000'000;

VideoSettings smallVideo(int fps = 30) {
    VideoSettings settings;
    settings.width = 64;
    settings.height = 48;
    settings.quality = 0.85;
    settings.framesPerSecond = fps;
    return settings;
}

// Frame i at i / fps seconds after the origin.
std::int64_t frameTime(std::int64_t origin, int index, int fps) { return origin + index * second / fps; }

TEST(HLSPlaylistText, LinesNamesAndTargetDuration) {
    EXPECT_EQ(HLSSegmentWriter::playlistText("channel-1-display-0", {}, false),
              "#EXTM3U\n#EXT-X-PLAYLIST-TYPE:VOD\n#EXT-X-TARGETDURATION:2\n#EXT-X-VERSION:6\n"
              "#EXT-X-MEDIA-SEQUENCE:1\n#EXT-X-INDEPENDENT-SEGMENTS\n#EXT-X-MAP:URI=\"channel-1-display-0-0000.mp4\"\n");
    const std::vector<Entry> entries = {{"a-0001.m4s", 1.99}, {"a-0002.m4s", 2.0}, {"a-0003.m4s", 2.5}};
    const std::string text = HLSSegmentWriter::playlistText("a", entries, true);
    EXPECT_NE(text.find("#EXT-X-TARGETDURATION:3\n"), std::string::npos);
    EXPECT_NE(text.find("#EXT-X-MAP:URI=\"a-0000.mp4\"\n#EXTINF:1.99000,\na-0001.m4s\n#EXTINF:2.00000,\na-0002.m4s\n"
                        "#EXTINF:2.50000,\na-0003.m4s\n#EXT-X-ENDLIST\n"),
              std::string::npos);
    EXPECT_EQ(HLSPlaylist::segmentNames(text), (std::vector<std::string>{"a-0000.mp4", "a-0001.m4s", "a-0002.m4s", "a-0003.m4s"}));

    EXPECT_EQ(HLSSegmentWriter::segmentFileName("b", 0, true), "b-0000.mp4");
    EXPECT_EQ(HLSSegmentWriter::segmentFileName("b", 12, false), "b-0012.m4s");
    EXPECT_EQ(HLSSegmentWriter::segmentFileName("b", 10000, false), "b-10000.m4s");
}

TEST(HLSSegmentWriter, AChannelWithoutSamplesLeavesNoFile) {
    TemporaryDirectory folder;
    HLSSegmentWriter writer(folder.path(), "channel-2-microphone-0", AudioSettings::microphone(), 2);
    writer.prepare();
    EXPECT_TRUE(writer.isReady());
    writer.finish(15);
    EXPECT_EQ(writer.status(), HLSSegmentWriter::Status::unknown);
    EXPECT_TRUE(fs::is_empty(folder.path()));
}

TEST(HLSSegmentWriter, VideoIsCutIntoSegmentsOfTheRequestedLength) {
    TemporaryDirectory folder;
    HLSSegmentWriter writer(folder.path(), "channel-1-display-0", smallVideo(), 2);
    IndexPictures pictures(64, 48);
    const std::int64_t origin = 500 * second;

    // Before the origin: early. Exactly at it: written. At the same time again: repeated.
    writer.append(pictures.frame(999, origin - 1), origin);
    for (int i = 0; i < 150; ++i) {
        testing::waitUntilReady(writer);
        writer.append(pictures.frame(i, frameTime(origin, i, 30)), origin);
        if (i == 40) {
            testing::waitUntilReady(writer);
            writer.append(pictures.frame(998, frameTime(origin, i, 30)), origin);
        }
    }
    // After the initialisation segment the playlist is there, without an end.
    const fs::path playlist = folder / "channel-1-display-0.m3u8";
    writer.finish(15);

    const auto counts = writer.counters();
    EXPECT_EQ(counts.appended, 150);
    EXPECT_EQ(counts.droppedEarly, 1);
    EXPECT_EQ(counts.droppedRepeat, 1);
    EXPECT_EQ(counts.droppedNotReady, 0);
    EXPECT_EQ(writer.status(), HLSSegmentWriter::Status::completed);

    // Keyframes every 2 s: segments of 2, 2 and 1 s (the last ends one frame after the last picture).
    const std::vector<Entry> expected = {{"channel-1-display-0-0001.m4s", 2.0},
                                         {"channel-1-display-0-0002.m4s", 2.0},
                                         {"channel-1-display-0-0003.m4s", 1.0}};
    EXPECT_EQ(writer.entries(), expected);
    EXPECT_EQ(readFile(playlist), HLSSegmentWriter::playlistText("channel-1-display-0", expected, true));

    const fs::path movie = HLSPlaylist::join(playlist, folder / "cache");
    const auto decoded = testing::decodePictures(movie);
    ASSERT_EQ(decoded.size(), 150u);
    for (int i = 0; i < 150; ++i) {
        EXPECT_EQ(decoded[static_cast<std::size_t>(i)].index, i);
        EXPECT_NEAR(decoded[static_cast<std::size_t>(i)].seconds, i / 30.0, 1e-4) << i;
    }
}

TEST(HLSSegmentWriter, ConvertsPicturesOfEveryCaptureFormat) {
    for (const CapturePixelFormat format : {CapturePixelFormat::bgra, CapturePixelFormat::yuv420p}) {
        TemporaryDirectory folder;
        HLSSegmentWriter writer(folder.path(), "v", smallVideo(), 2);
        // Pictures of another size are scaled to the channel's.
        IndexPictures pictures(128, 96, format);
        for (int i = 0; i < 10; ++i) {
            testing::waitUntilReady(writer);
            writer.append(pictures.frame(i + 100, frameTime(0, i, 30)), 0);
        }
        writer.finish(15);
        const auto decoded = testing::decodePictures(HLSPlaylist::join(folder / "v.m3u8", folder / "cache"));
        ASSERT_EQ(decoded.size(), 10u);
        for (int i = 0; i < 10; ++i) {
            EXPECT_EQ(decoded[static_cast<std::size_t>(i)].index, i + 100);
        }
    }
}

TEST(HLSSegmentWriter, ScreenColoursComeBackAsTheyWere) {
    // A desktop as X11 gives it (full-range BGRX): patches of pure and mixed colours over a light background,
    // with thin strokes.
    const std::vector<QColor> colours = {Qt::red,   Qt::green, Qt::blue,           Qt::white,
                                         Qt::black, Qt::gray,  QColor(30, 144, 255), QColor(250, 200, 40)};
    QImage desktop(320, 180, QImage::Format_RGB32);
    desktop.fill(QColor(236, 236, 236));
    QPainter painter(&desktop);
    for (std::size_t n = 0; n < colours.size(); ++n) {
        painter.fillRect(QRect(8 + static_cast<int>(n % 4) * 78, 8 + static_cast<int>(n / 4) * 60, 70, 52), colours[n]);
    }
    // Thin dark strokes, as text and window edges have.
    painter.setPen(QPen(QColor(40, 40, 40), 1));
    for (int x = 8; x < 300; x += 6) {
        painter.drawLine(x, 134, x + 3, 150);
    }
    painter.end();

    TemporaryDirectory folder;
    VideoSettings settings = smallVideo();
    settings.width = 320;
    settings.height = 180;
    HLSSegmentWriter writer(folder.path(), "v", settings, 2);
    CaptureVideoFrame frame;
    frame.width = desktop.width();
    frame.height = desktop.height();
    frame.format = CapturePixelFormat::bgra;
    frame.planes[0] = desktop.constBits();
    frame.strides[0] = static_cast<int>(desktop.bytesPerLine());
    for (int i = 0; i < 3; ++i) {
        testing::waitUntilReady(writer);
        frame.hostTimeNs = frameTime(0, i, 30);
        writer.append(frame, 0);
    }
    writer.finish(15);

    VideoTrackDecoder decoder(HLSPlaylist::join(folder / "v.m3u8", folder / "cache"), 0);
    const VideoFrame* decoded = decoder.frameAt(MediaTime::zero());
    ASSERT_NE(decoded, nullptr);
    const QImage picture = decoder.image(*decoded);
    for (std::size_t n = 0; n < colours.size(); ++n) {
        const QColor shown = picture.pixelColor(43 + static_cast<int>(n % 4) * 78, 34 + static_cast<int>(n / 4) * 60);
        EXPECT_NEAR(shown.red(), colours[n].red(), 6) << n;
        EXPECT_NEAR(shown.green(), colours[n].green(), 6) << n;
        EXPECT_NEAR(shown.blue(), colours[n].blue(), 6) << n;
    }
    const QColor background = picture.pixelColor(316, 176);
    EXPECT_NEAR(background.red(), 236, 6);
    EXPECT_NEAR(background.blue(), 236, 6);
}

TEST(HLSSegmentWriter, AudioKeepsItsTimesAcrossLateStartsAndGaps) {
    TemporaryDirectory folder;
    HLSSegmentWriter writer(folder.path(), "channel-2-microphone-0", AudioSettings::microphone(), 2);
    const std::int64_t origin = 7 * second;
    // Bursts at 0.5, 1.5, 2.5 and 3.5 s of the channel; the channel begins at 0.25 s, and the 0.4 s from 1.6 s
    // on never arrive.
    const ToneBursts tone{origin + second / 2, 440, 0.5, 0.3, 1};
    std::vector<float> samples;
    for (std::int64_t at = origin + second / 4; at < origin + 4 * second; at += second / 100) {
        if (at >= origin + 1600 * second / 1000 && at < origin + 2 * second) {
            continue;
        }
        testing::waitUntilReady(writer);
        writer.append(tone.buffer(at, 480, samples), origin);
    }
    writer.finish(15);
    EXPECT_EQ(writer.counters().appended, 335);

    const auto audio = testing::decodeAudio(HLSPlaylist::join(folder / "channel-2-microphone-0.m3u8", folder / "cache"));
    const auto found = testing::onsets(audio, 48000, 1);
    ASSERT_EQ(found.size(), 4u);
    for (std::size_t n = 0; n < found.size(); ++n) {
        EXPECT_NEAR(found[n], 0.5 + static_cast<double>(n), 0.002) << n;
    }
    // The missing span is silence, and what follows it keeps its time.
    for (std::size_t n = 1620 * 48; n < 1980 * 48; ++n) {
        ASSERT_LT(std::fabs(audio[n]), 0.02f) << n;
    }
}

TEST(HLSSegmentWriter, ASegmentThatCantBeWrittenIsNotListedAndStopsTheChannel) {
    TemporaryDirectory folder;
    HLSSegmentWriter writer(folder.path(), "v", smallVideo(), 2);
    std::mutex mutex;
    std::vector<std::string> failures;
    writer.setFailureHandler([&](const std::string& reason) {
        std::lock_guard guard(mutex);
        failures.push_back(reason);
    });
    const auto failed = [&] {
        std::lock_guard guard(mutex);
        return !failures.empty();
    };
    // A folder where the second media segment goes makes its write fail; it is stored once the keyframe at 4 s
    // has been encoded.
    fs::create_directory(folder / "v-0002.m4s");
    IndexPictures pictures(64, 48);
    int given = 0;
    for (; given < 130; ++given) {
        testing::waitUntilReady(writer);
        writer.append(pictures.frame(given, frameTime(0, given, 30)), 0);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!failed() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(failed());
    EXPECT_EQ(writer.status(), HLSSegmentWriter::Status::failed);
    // The failure can come while the last pictures are given (the encoder holds a few back), but not before the
    // keyframe at 4 s (picture 120) was taken.
    const auto atFailure = writer.counters();
    EXPECT_GE(atFailure.appended, 121);
    EXPECT_EQ(atFailure.appended + atFailure.failedAppends + atFailure.droppedNotReady, 130);
    // The channel takes nothing more.
    for (; given < 140; ++given) {
        writer.append(pictures.frame(given, frameTime(0, given, 30)), 0);
    }
    writer.finish(15);
    const auto counts = writer.counters();
    EXPECT_EQ(counts.appended, atFailure.appended);
    EXPECT_EQ(counts.failedAppends + counts.droppedNotReady, 140 - atFailure.appended);
    EXPECT_EQ(failures, std::vector<std::string>{"couldn’t write v-0002.m4s: Is a directory"});
    // What was written before stays listed and playable; nothing after the failure is written.
    EXPECT_EQ(writer.entries(), (std::vector<Entry>{{"v-0001.m4s", 2.0}}));
    EXPECT_EQ(readFile(folder / "v.m3u8"), HLSSegmentWriter::playlistText("v", writer.entries(), false));
    EXPECT_FALSE(fs::exists(folder / "v-0003.m4s"));
    const auto decoded = testing::decodePictures(HLSPlaylist::join(folder / "v.m3u8", folder / "cache"));
    ASSERT_EQ(decoded.size(), 60u);
    EXPECT_EQ(decoded.back().index, 59);
}

TEST(HLSSegmentWriter, AFinishThatRunsOutOfTimeCancelsAndLeavesNoEndMarker) {
    TemporaryDirectory folder;
    VideoSettings settings = smallVideo(60);
    settings.width = 1920;
    settings.height = 1080;
    HLSSegmentWriter writer(folder.path(), "v", settings, 2);
    IndexPictures pictures(1920, 1080);
    // On a loaded machine the encoder may still be opening: pictures given before it is ready are dropped, and
    // a finish with nothing queued completes.
    writer.prepare();
    testing::waitUntilReady(writer);
    for (int i = 0; i < HLSSegmentWriter::videoQueueDepth; ++i) {
        writer.append(pictures.frame(i, frameTime(0, i, 60)), 0);
    }
    writer.finish(0);
    EXPECT_EQ(writer.status(), HLSSegmentWriter::Status::cancelled);
    const std::string text = readFile(folder / "v.m3u8");
    EXPECT_EQ(text.find("#EXT-X-ENDLIST"), std::string::npos);
    EXPECT_NE(text.find("#EXT-X-MAP:URI=\"v-0000.mp4\""), std::string::npos);
}

}  // namespace
}  // namespace tavrin
