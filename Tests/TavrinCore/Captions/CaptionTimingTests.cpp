#include <gtest/gtest.h>

#include "CaptionTestSupport.h"
#include "Support/TimelineFixtures.h"
#include "TavrinCore/Captions/CaptionTiming.h"
#include "TavrinCore/Model/RecordingMetadata.h"

namespace tavrin {
namespace {

using testing::word;

using testing::makeSlice;

TEST(CaptionTiming, PlacesSessionsOneAfterAnother) {
    RecordingMetadata metadata;
    EXPECT_TRUE(CaptionTiming::sessionStartsMs(metadata).empty());
    metadata.sessions = std::vector{RecorderSession(5000, 0, 5000), RecorderSession(3000, 9000, 12000),
                                    RecorderSession(100, 20000, 20100)};
    EXPECT_EQ(CaptionTiming::sessionStartsMs(metadata), (std::vector<double>{0, 5000, 8000}));

    const ProjectTranscript transcript(
        {TranscriptFile(1, {word(1000, 1400, "the")}, TranscriptGenerator::system("en_US"), ISODate::distantPast()),
         TranscriptFile(4, {word(10, 200, "it's")}, TranscriptGenerator::system("en_US"), ISODate::distantPast())});
    const auto words = CaptionTiming::recordingWords(transcript, {0, 5000});
    ASSERT_EQ(words.size(), 2u);
    EXPECT_EQ(words[0].startMs, 6000);
    EXPECT_EQ(words[0].endMs, 6400);
    EXPECT_EQ(words[1].startMs, 10) << "a session beyond the list keeps its times";
}

TEST(CaptionTiming, EstimatesSpeakingTimeFromSyllables) {
    const std::pair<const char*, double> cases[] = {
        {"the", 1},         {"hello", 2}, {"cake", 1},   {"it's", 1},      {"  ", 0},       {"...", 0},  {"Yellow", 2},
        {"hello world", 3}, {"cakes", 1}, {"played", 1}, {"beautiful", 4}, {"queueing", 3}, {"2024", 1},
    };
    for (const auto& [text, syllables] : cases) {
        EXPECT_NEAR(CaptionTiming::estimatedSpeechMs(text), syllables / 3 * 1000, 1e-9) << text;
    }
}

TEST(CaptionTiming, ShortensWordsThatLastImplausiblyLong) {
    const ProjectTranscript transcript(
        {TranscriptFile(0, {word(1000, 3000, "hello"), word(1000, 2300, "hello"), word(500, 900, "."), word(0, 0, "")},
                        TranscriptGenerator::system("en_US"), ISODate::distantPast())});
    const auto words = CaptionTiming::recordingWords(transcript, {0});
    EXPECT_NEAR(words[0].startMs, 3000 - 2000.0 / 3, 1e-9);
    EXPECT_EQ(words[0].endMs, 3000);
    EXPECT_EQ(words[1].startMs, 1000) << "2 × 666.7 ms is longer than its 1300 ms";
    EXPECT_EQ(words[2].startMs, 900) << "punctuation takes no time";
    EXPECT_EQ(words[3].startMs, 0);
}

TEST(CaptionTiming, ShowsVisibleWordsOfKeptSlices) {
    const std::vector<Slice> slices = {makeSlice(0, 1000), makeSlice(2000, 3000)};
    const std::vector<TranscriptWord> words = {
        word(100, 200, "kept"),
        word(300, 400, "hidden", std::nullopt, true),
        word(500, 600, "shown", std::nullopt, false),
        word(700, 800, "(laughs)", "sound-label"),
        word(1200, 1800, "cut"),
        word(900, 2100, "straddles"),
        word(1000, 1500, "touches"),
        word(1500, 2000, "touches"),
        word(2999, 3000, "end"),
    };
    const auto texts = [&](bool labels) {
        std::vector<std::string> result;
        for (const auto& w : CaptionTiming::visibleWords(words, slices, labels)) {
            result.push_back(w.text);
        }
        return result;
    };
    EXPECT_EQ(texts(false), (std::vector<std::string>{"kept", "shown", "straddles", "end"}));
    EXPECT_EQ(texts(true), (std::vector<std::string>{"kept", "shown", "(laughs)", "straddles", "end"}));
    EXPECT_TRUE(CaptionTiming::visibleWords(words, {}, true).empty());
}

}  // namespace
}  // namespace tavrin
