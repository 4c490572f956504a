#include <gtest/gtest.h>

#include "TavrinCore/Media/Composition.h"
#include "TavrinCore/Media/MediaError.h"
#include "TavrinCore/Media/MediaTime.h"

namespace tavrin {
namespace {

MediaTime s(double seconds) { return MediaTime::seconds(seconds); }
MediaTimeRange range(double start, double duration) { return {s(start), s(duration)}; }

MediaTrack sourceTrack(const char* file) {
    MediaTrack track;
    track.file = file;
    track.index = 0;
    return track;
}

// Target and source ranges of every segment as seconds, empty segments with an empty file name.
struct Expected {
    const char* file;
    double targetStart, targetDuration, sourceStart, sourceDuration;
};

void expectSegments(const CompositionTrack& track, const std::vector<Expected>& expected) {
    ASSERT_EQ(track.segments().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const CompositionSegment& segment = track.segments()[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(segment.file.string(), expected[i].file);
        EXPECT_DOUBLE_EQ(segment.target.start.toSeconds(), expected[i].targetStart);
        EXPECT_DOUBLE_EQ(segment.target.duration.toSeconds(), expected[i].targetDuration);
        if (!segment.isEmpty()) {
            EXPECT_DOUBLE_EQ(segment.source.start.toSeconds(), expected[i].sourceStart);
            EXPECT_DOUBLE_EQ(segment.source.duration.toSeconds(), expected[i].sourceDuration);
        }
    }
}

TEST(MediaTime, RoundsMillisecondsAndComparesExactly) {
    EXPECT_EQ(MediaTime::milliseconds(1500), MediaTime::make(900, 600));
    EXPECT_EQ(MediaTime::milliseconds(0.8), MediaTime::make(0, 600));      // shorter than half a tick
    EXPECT_EQ(MediaTime::milliseconds(0.84), MediaTime::make(1, 600));     // rounds up to one tick
    EXPECT_EQ(MediaTime::milliseconds(-0.84), MediaTime::make(-1, 600));   // halves away from zero
    EXPECT_FALSE(MediaTime::milliseconds(std::nan("")).isValid());
    // Different timescales add and compare exactly.
    EXPECT_EQ(MediaTime::make(1, 30) + MediaTime::make(1, 60), MediaTime::make(1, 20));
    EXPECT_LT(MediaTime::make(1, 3), MediaTime::make(333334, 1000000));
    EXPECT_EQ(MediaTime::make(7, 19200).timesRatio(MediaTime::make(3, 1), MediaTime::make(7, 1)),
              MediaTime::make(3, 19200));
    EXPECT_EQ(MediaTime::make(47, 600).floorTicks(30), 2);
    const MediaTimeRange apart = range(0, 1).intersection(range(2, 1));
    EXPECT_TRUE(apart.isEmpty());
}

TEST(Composition, InsertPushesLaterSegmentsAndFillsGaps) {
    Composition composition;
    CompositionTrack& track = *composition.track(composition.addTrack(MediaType::video));
    const MediaTrack a = sourceTrack("a.mp4");
    const MediaTrack b = sourceTrack("b.mp4");
    track.insert(a, range(10, 2), s(0));
    track.insert(b, range(0, 1), s(3));    // past the end: an empty second first
    track.insert(b, range(5, 0.5), s(1));  // inside the first segment: split there
    expectSegments(track, {{"a.mp4", 0, 1, 10, 1},
                           {"b.mp4", 1, 0.5, 5, 0.5},
                           {"a.mp4", 1.5, 1, 11, 1},
                           {"", 2.5, 1, 0, 0},
                           {"b.mp4", 3.5, 1, 0, 1}});
    EXPECT_EQ(track.end(), s(4.5));
    track.insert(a, range(0, 0), s(0));  // an empty range inserts nothing
    EXPECT_EQ(track.segments().size(), 5u);
    EXPECT_THROW(track.insert(a, {s(0), MediaTime::invalid()}, s(0)), MediaError);
    EXPECT_EQ(track.segmentAt(s(1.49))->file, "b.mp4");
    EXPECT_EQ(track.segmentAt(s(1.5))->file, "a.mp4");
    EXPECT_EQ(track.segmentAt(s(4.5)), nullptr);
}

TEST(Composition, ScaleStretchesInProportionAndMovesWhatFollows) {
    Composition composition;
    CompositionTrack& track = *composition.track(composition.addTrack(MediaType::audio));
    const MediaTrack a = sourceTrack("a.mp4");
    track.insert(a, range(0, 2), s(0));
    track.insert(a, range(5, 1), s(2));
    // Half speed over a range that cuts the first segment.
    track.scale(range(1, 2), s(4));
    expectSegments(track, {{"a.mp4", 0, 1, 0, 1}, {"a.mp4", 1, 2, 1, 1}, {"a.mp4", 3, 2, 5, 1}});
    EXPECT_EQ(track.segments()[1].sourceTime(s(2)), s(1.5));
    // A held frame: 1/60 s stretched over two seconds keeps showing that 1/60 s.
    Composition held;
    CompositionTrack& still = *held.track(held.addTrack(MediaType::video));
    still.insert(a, {s(3), MediaTime::make(1, 60)}, s(0));
    still.scale({s(0), MediaTime::make(1, 60)}, s(2));
    EXPECT_EQ(still.end(), s(2));
    EXPECT_EQ(still.segments()[0].sourceTime(s(1)), MediaTime::make(3, 1) + MediaTime::make(1, 120));
    // Scaling past the end is clipped to the track.
    track.scale(range(4, 10), s(1));
    EXPECT_EQ(track.end(), s(4) + MediaTime::make(1, 10));
}

TEST(Composition, RemoveAndRemoveTrack) {
    Composition composition;
    const int id = composition.addTrack(MediaType::video);
    const int other = composition.addTrack(MediaType::audio);
    CompositionTrack& track = *composition.track(id);
    track.insert(sourceTrack("a.mp4"), range(0, 3), s(0));
    track.remove(range(1, 1));
    expectSegments(track, {{"a.mp4", 0, 1, 0, 1}, {"a.mp4", 1, 1, 2, 1}});
    EXPECT_EQ(composition.duration(), s(2));
    composition.removeTrack(id);
    EXPECT_EQ(composition.track(id), nullptr);
    EXPECT_NE(composition.track(other), nullptr);
    EXPECT_EQ(composition.addTrack(MediaType::video), 3);
}

}  // namespace
}  // namespace tavrin
