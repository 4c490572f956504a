#include <gtest/gtest.h>

#include "CaptionTestSupport.h"
#include "Support/TimelineFixtures.h"
#include "TavrinCore/Captions/CaptionTiming.h"
#include "TavrinCore/Captions/CaptionTrack.h"
#include "TavrinCore/Model/TimelineMap.h"

namespace tavrin {
namespace {

using testing::captionStage;
using testing::word;

using testing::makeSlice;

// "Hello world" from 1 s, then "Again" at 8 s.
const std::vector<TranscriptWord> words = {word(1000, 1400, "Hello"), word(1500, 2000, "world"),
                                           word(8000, 8500, "Again")};

CaptionsConfig settings(const char* reveal = "line-by-line", const char* growth = "left-anchored",
                        const char* entrance = "appear", const char* box = "solid") {
    CaptionsConfig config;
    config.wordsReveal = reveal;
    config.lineGrowth = growth;
    config.wordEntrance = entrance;
    config.boxStyle = box;
    return config;
}

std::vector<std::string> texts(const std::optional<CaptionFrame>& frame) {
    std::vector<std::string> result;
    if (frame) {
        for (const auto& w : frame->words) {
            result.push_back(w.text);
        }
    }
    return result;
}

TEST(CaptionTrack, SizesTheCaptionsToTheStage) {
    const CaptionTrack track(words, settings(), captionStage);
    EXPECT_EQ(track.fontSize(), 54);
    EXPECT_EQ(track.area(), Rect(90, 90, 1740, 900));
    EXPECT_FALSE(track.isEmpty());
    EXPECT_TRUE(CaptionTrack({}, settings(), captionStage).isEmpty());
    EXPECT_EQ(CaptionTrack({}, settings(), captionStage).frame(1000), std::nullopt);

    std::vector<TranscriptWord> many;
    for (int i = 0; i < 40; ++i) {
        many.push_back(word(i * 100.0, i * 100.0 + 90, "wide"));
    }
    const CaptionTrack narrow(many, settings(), Size{800, 1080});
    ASSERT_GT(narrow.lines().size(), 1u);
    for (const auto& line : narrow.lines()) {
        EXPECT_LE(line.width() - line.words.back().width, 0.8 * 800) << "lines break at 0.8 of the captionStage width";
    }
}

TEST(CaptionTrack, ChoosesTheWeightByTextColourAndStyle) {
    struct Case {
        const char* color;
        const char* box;
        CaptionTextWeight weight;
    };
    const Case cases[] = {{"#000000", "solid", CaptionTextWeight::semibold},
                          {"#ffffff", "solid", CaptionTextWeight::regular},
                          {"#ffffff", "outline", CaptionTextWeight::semibold},
                          {"#3a3a3a", "material", CaptionTextWeight::semibold},
                          {"not a colour", "solid", CaptionTextWeight::semibold}};
    for (const Case& c : cases) {
        CaptionsConfig config = settings("line-by-line", "left-anchored", "appear", c.box);
        config.color = c.color;
        EXPECT_EQ(CaptionTrack(words, config, captionStage).weight(), c.weight) << c.color << " " << c.box;
    }
}

TEST(CaptionTrack, ShowsALineWhileItIsSpokenAndFadesItOut) {
    const CaptionTrack track(words, settings(), captionStage);
    EXPECT_EQ(track.frame(999), std::nullopt);
    EXPECT_EQ(track.frame(1000), std::nullopt) << "at the first word the box and the word are still at 0";
    EXPECT_GT(track.frame(1050)->boxOpacity, 0.1);
    EXPECT_LT(track.frame(1050)->boxOpacity, 1);
    EXPECT_EQ(track.frame(1120)->boxOpacity, 1) << "the clamped spring stops on its target";
    EXPECT_EQ(track.frame(1450)->boxOpacity, 1);
    EXPECT_EQ(track.frame(2200)->boxOpacity, 1);
    EXPECT_EQ(texts(track.frame(1450)), (std::vector<std::string>{"Hello"}));
    EXPECT_EQ(texts(track.frame(1700)), (std::vector<std::string>{"Hello", " world"}));
    ASSERT_TRUE(track.frame(2350)) << "300 ms after the last word the line fades out";
    EXPECT_LT(track.frame(2350)->boxOpacity, 1);
    EXPECT_GT(track.frame(2350)->boxOpacity, 0);
    EXPECT_EQ(track.frame(2500), std::nullopt) << "faded out";
    EXPECT_EQ(track.frame(2901), std::nullopt) << "600 ms after the line's end";
    EXPECT_TRUE(track.frame(8100));
    EXPECT_EQ(track.frame(9401), std::nullopt);

    const auto frame = *track.frame(1700);
    EXPECT_EQ(frame.font, CaptionFont::sansSerif);
    EXPECT_EQ(frame.fontSize, 54);
    EXPECT_EQ(frame.color, "#ffffff");
    EXPECT_EQ(frame.backgroundColor, "#000000");
    EXPECT_FALSE(frame.isMaterial);
    EXPECT_FALSE(frame.isOutlined);
    const CaptionLine& line = track.lines()[0];
    EXPECT_NEAR(frame.box.height(), line.height() + 0.5 * 54, 1e-6) << "0.25 of the font size above and below";
    EXPECT_NEAR(frame.box.maxY(), 990 + 0.25 * 54, 1e-6) << "at the bottom of the area";
    EXPECT_NEAR(frame.box.minX(), 90 + (1740 - line.width()) / 2 - 0.75 * 54, 1e-6) << "the line's left edge";
    EXPECT_NEAR(frame.box.width(), line.width() + 1.5 * 54, 0.5) << "both words spoken, the box has grown";
}

TEST(CaptionTrack, GivesEveryTimeTheSameFrameWhateverCameBefore) {
    const CaptionTrack track(words, settings("line-by-line", "centered", "slide-in"), captionStage);
    const auto first = track.frame(1620);
    for (const double t : {8200.0, 1000.0, 1619.0, 1621.0, 5000.0}) {
        track.frame(t);
    }
    EXPECT_EQ(track.frame(1620), first);
    EXPECT_EQ(CaptionTrack(words, settings("line-by-line", "centered", "slide-in"), captionStage).frame(1620), first);
}

TEST(CaptionTrack, DimsUnspokenWordsWhenFadingIn) {
    const CaptionTrack track(words, settings("line-by-line", "left-anchored", "fade-in"), captionStage);
    const auto frame = track.frame(1300);
    ASSERT_EQ(texts(frame), (std::vector<std::string>{"Hello", " world"}));
    EXPECT_EQ(frame->words[0].opacity, 1);
    EXPECT_EQ(frame->words[1].opacity, 0.3);
    EXPECT_EQ(frame->box.width(), track.frame(2000)->box.width()) << "the box holds the whole line at once";
    const CaptionTrack outlined(words, settings("line-by-line", "left-anchored", "fade-in", "outline"), captionStage);
    EXPECT_EQ(outlined.frame(1300)->words[1].opacity, 0.5);
    EXPECT_EQ(texts(track.frame(7500)), std::vector<std::string>{}) << "lines not being spoken show no words";
}

TEST(CaptionTrack, SlidesWordsIntoPlace) {
    const CaptionTrack sliding(words, settings("line-by-line", "left-anchored", "slide-in"), captionStage);
    const CaptionTrack appearing(words, settings(), captionStage);
    const Rect place = appearing.frame(1800)->words[1].rect;
    EXPECT_EQ(sliding.frame(1800)->words[1].rect, place);
    const auto entering = sliding.frame(1510);
    ASSERT_EQ(entering->words.size(), 2u);
    EXPECT_GT(entering->words[1].rect.x(), place.x() + 30) << "it starts 40 units right of its place";
    EXPECT_LE(entering->words[1].rect.x(), place.x() + 40);
    EXPECT_LT(entering->words[1].opacity, 1);
}

TEST(CaptionTrack, ShowsOneWordAtATimeInItsOwnBox) {
    const CaptionTrack track(words, settings("word-by-word"), captionStage);
    const auto frame = track.frame(1700);
    ASSERT_EQ(texts(frame), (std::vector<std::string>{"world"}));
    const Rect word = frame->words[0].rect;
    EXPECT_TRUE(frame->box.contains(
        Rect(word.x() - 0.75 * 54, word.y() - 0.25 * 54, word.width() + 1.5 * 54, word.height() + 0.5 * 54)));
    EXPECT_EQ(frame->words[0].opacity, frame->boxOpacity);
    EXPECT_EQ(texts(track.frame(1000)), std::vector<std::string>{}) << "the box has not appeared yet";
    for (const double t : {1000.0, 1100.0, 1450.0, 1520.0, 1900.0, 2400.0}) {
        EXPECT_EQ(CaptionTrack(words, settings("word-by-word", "centered", "fade-in"), captionStage).frame(t),
                  track.frame(t))
            << t;
    }
}

TEST(CaptionTrack, MovesTheBoxStraightToTheNextLine) {
    // Seven words of seven letters: the seventh opens a second line where the first one's last word is cut back.
    std::vector<TranscriptWord> spoken;
    for (int i = 0; i < 7; ++i) {
        spoken.push_back(word(i * 150.0, i * 150.0 + 100, std::string(7, static_cast<char>('a' + i))));
    }
    const CaptionTrack track(spoken, settings("line-by-line", "entire-line"), captionStage);
    ASSERT_EQ(track.lines().size(), 2u);
    ASSERT_EQ(track.lines()[0].endMs(), track.lines()[1].startMs());
    const auto before = track.frame(890);
    const auto during = track.frame(950);
    const auto after = track.frame(1250);
    EXPECT_EQ(before->boxOpacity, 1);
    EXPECT_EQ(during->boxOpacity, 1);
    EXPECT_LT(after->box.width(), during->box.width());
    EXPECT_LT(during->box.width(), before->box.width()) << "the box shrinks toward the short second line";
}

TEST(CaptionTrack, AnswersAtPlaybackTimesAcrossCutsAndSpeedChanges) {
    // Kept: 0-3 s at normal speed (output 0-3 s), 10-14 s at double speed (output 3-5 s).
    const TimelineMap timeline({makeSlice(0, 3000), makeSlice(10000, 14000, 0.5)});
    const std::vector<TranscriptWord> recorded = {word(1000, 1500, "Before"), word(5000, 5400, "cut"),
                                                  word(11000, 11600, "fast"), word(12000, 12400, "talk")};
    const auto visible = CaptionTiming::visibleWords(recorded, timeline.slices(), false);
    const CaptionTrack track(visible, settings(), captionStage);
    const auto at = [&](double outputMs) { return texts(track.frame(timeline.sourceTimeAtOutput(outputMs))); };
    EXPECT_EQ(at(1200), (std::vector<std::string>{"Before"}));
    EXPECT_EQ(at(3000 + 600), (std::vector<std::string>{"fast"})) << "output 3.6 s plays source 11.2 s";
    EXPECT_EQ(at(3000 + 1100), (std::vector<std::string>{"fast", " talk"}));
    for (double output = 0; output < 5000; output += 50) {
        for (const auto& text : at(output)) {
            EXPECT_NE(text, "cut") << "a word in cut material never shows";
        }
    }
}

}  // namespace
}  // namespace tavrin
