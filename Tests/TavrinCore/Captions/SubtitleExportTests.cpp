#include <gtest/gtest.h>

#include "CaptionTestSupport.h"
#include "Support/TemporaryDirectory.h"
#include "Support/TimelineFixtures.h"
#include "TavrinCore/Captions/SubtitleExport.h"

namespace tavrin {
namespace {

using testing::word;

using testing::makeSlice;
using Cue = SubtitleExport::Cue;

TEST(SubtitleExport, WritesASceneWithCutsAndADoubleSpeedSliceByteForByte) {
    // Kept: 0-3 s at normal speed (output 0-3 s), 5-9 s at double speed (output 3-5 s), 12-14 s (output 5-7 s).
    const TimelineMap timeline({makeSlice(0, 3000), makeSlice(5000, 9000, 0.5), makeSlice(12000, 14000)});
    const std::vector<TranscriptWord> words = {
        word(200, 700, "Welcome"), word(800, 1000, " to"),    word(1100, 1900, "Tavrin."),
        word(2500, 2900, "This "), word(3200, 3800, "part"),  // cut away
        word(4800, 5200, "is"),     // starts in the cut: a zero-length piece where it ends, 3100
        word(6000, 7000, "twice"),  // 3500-4000; the cue has now lasted 3800 ms
        word(7200, 7600, "as"),    word(8000, 9000, "fast."), word(12500, 13000, "Done"),
        word(13800, 14500, "now"),  // ends in the cut: a zero-length piece where it starts, 6800
    };
    const auto cues = SubtitleExport::cues(words, timeline);
    EXPECT_EQ(cues,
              (std::vector<Cue>{{200, 4000, "Welcome to Tavrin. This is twice"}, {4100, 6800, "as fast. Done now"}}));

    const testing::TemporaryDirectory folder;
    SubtitleExport::write(cues, folder / "captions.srt");
    EXPECT_EQ(testing::readFile(folder / "captions.srt"),
              "1\n00:00:00,200 --> 00:00:04,000\nWelcome to Tavrin. This is twice\n\n"
              "2\n00:00:04,100 --> 00:00:06,800\nas fast. Done now\n");
}

TEST(SubtitleExport, GroupsWordsUntilACueHasLastedMoreThanThreeAndAHalfSeconds) {
    const TimelineMap uncut({makeSlice(0, 100000)});
    EXPECT_EQ(SubtitleExport::cues(
                  {word(0, 1000, "a"), word(1000, 2500, "b"), word(2500, 4000, "c"), word(4000, 4200, "d")}, uncut),
              (std::vector<Cue>{{0, 4000, "a b c"}, {4000, 4200, "d"}}));
    EXPECT_EQ(SubtitleExport::cues({word(0, 3500, "a"), word(3600, 3700, "b"), word(3800, 3900, "c")}, uncut),
              (std::vector<Cue>{{0, 3700, "a b"}, {3800, 3900, "c"}}))
        << "a cue of exactly 3500 ms still takes a word";
    EXPECT_EQ(SubtitleExport::cues({word(10, 20, " \n")}, uncut), (std::vector<Cue>{{10, 20, ""}}));
    EXPECT_TRUE(SubtitleExport::cues({word(0, 100, "a")}, TimelineMap()).empty());
    EXPECT_EQ(SubtitleExport::srt({}), "");
}

TEST(SubtitleExport, FormatsTimestamps) {
    const std::pair<double, const char*> cases[] = {
        {3723004.7, "01:02:03,004"}, {-5, "00:00:00,000"}, {360000000, "100:00:00,000"},
        {59999.999, "00:00:59,999"}, {0, "00:00:00,000"},
    };
    for (const auto& [ms, text] : cases) {
        EXPECT_EQ(SubtitleExport::timestamp(ms), text) << ms;
    }
}

}  // namespace
}  // namespace tavrin
