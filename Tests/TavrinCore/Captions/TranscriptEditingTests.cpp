#include <gtest/gtest.h>

#include "CaptionTestSupport.h"
#include "TavrinCore/Captions/TranscriptEditing.h"

namespace tavrin {
namespace {

using testing::word;

ProjectTranscript transcriptOf(std::vector<TranscriptWord> words, int session = 0) {
    for (std::size_t i = 0; i < words.size(); ++i) {
        words[i].index = static_cast<std::int64_t>(i);
    }
    return ProjectTranscript(
        {TranscriptFile(session, std::move(words), TranscriptGenerator::system("en_US"), ISODate::distantPast())});
}

struct Span {
    std::size_t begin;
    std::size_t end;
    bool operator==(const Span&) const = default;
};

std::vector<Span> spans(const std::vector<TranscriptPhrase>& phrases) {
    std::vector<Span> result;
    for (const auto& phrase : phrases) {
        result.push_back({phrase.wordsBegin, phrase.wordsEnd});
    }
    return result;
}

TEST(TranscriptEditing, CutsPhrasesAtSentencesPausesAndFiveSeconds) {
    struct Case {
        const char* name;
        std::vector<TranscriptWord> words;
        std::vector<Span> phrases;
    };
    const Case cases[] = {
        {"a full stop closes",
         {word(0, 400, "Go"), word(450, 900, "home."), word(2000, 2400, "Now")},
         {{0, 2}, {2, 3}}},
        {"a pause over a second closes",
         {word(0, 400, "Go"), word(450, 900, "home"), word(2000, 2400, "now")},
         {{0, 2}, {2, 3}}},
        {"a pause of exactly a second does not",
         {word(0, 400, "Go"), word(450, 900, "home"), word(1900, 2400, "now")},
         {{0, 3}}},
        {"five seconds from the first start",
         {word(0, 900, "a"), word(1000, 1900, "b"), word(2000, 2900, "c"), word(3000, 3900, "d"), word(4000, 4900, "e"),
          word(5000, 5001, "f"), word(5100, 5200, "g")},
         {{0, 5}, {5, 7}}},
        {"question marks, ellipses and full-width marks",
         {word(0, 100, "Why?"), word(200, 300, "Well\u2026"), word(400, 500, "\u306f\u3044\u3002"),
          word(600, 700, "\u672c\u5f53\uff1f"), word(800, 900, "Yes\uff01"), word(1000, 1100, "Wow!  ")},
         {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}}},
        {"commas and semicolons do not",
         {word(0, 100, "So,"), word(200, 300, "then;"), word(400, 500, "yes")},
         {{0, 3}}},
        {"no words", {}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(spans(TranscriptEditing::phrases(transcriptOf(c.words), {0})), c.phrases) << c.name;
    }
}

TEST(TranscriptEditing, GivesPhrasesTheirTextTimesAndState) {
    ProjectTranscript transcript({
        TranscriptFile(0,
                       {word(0, 3000, "hello", std::nullopt, true), word(3000, 3400, " there ", std::nullopt, true),
                        word(3400, 3500, "", std::nullopt, true), word(3600, 3700, "you", std::nullopt)},
                       TranscriptGenerator::system("en_US"), ISODate::distantPast()),
        TranscriptFile(1, {word(1000, 1900, "hello"), word(1900, 2000, "again.", std::nullopt, true)},
                       TranscriptGenerator::system("en_US"), ISODate::distantPast()),
    });
    auto phrases = TranscriptEditing::phrases(transcript, {0, 60000});
    ASSERT_EQ(phrases.size(), 2u);
    EXPECT_EQ(phrases[0].id(), "0-0");
    EXPECT_NEAR(phrases[0].startMs, 3000 - 2000.0 / 3, 1e-9) << "the first word lasts more than twice its estimate";
    EXPECT_EQ(phrases[0].endMs, 3700);
    EXPECT_EQ(phrases[0].text, "hello there you");
    EXPECT_FALSE(phrases[0].isHidden) << "one word without a flag shows the phrase";
    EXPECT_EQ(phrases[1].id(), "1-0");
    EXPECT_EQ(phrases[1].startMs, 61000);
    EXPECT_EQ(phrases[1].endMs, 62000);

    phrases = TranscriptEditing::phrases(transcript, {});
    EXPECT_EQ(phrases[1].startMs, 1000) << "no session starts: no offset";
    TranscriptEditing::setHidden(transcript, phrases[1], true);
    EXPECT_TRUE(TranscriptEditing::phrases(transcript, {})[1].isHidden);
}

TEST(TranscriptEditing, EditsPhrasesByTheRules) {
    struct Case {
        const char* name;
        std::size_t begin;
        std::size_t end;
        const char* text;
        std::vector<TranscriptWord> expected;
    };
    // Words 0-1 "One two" and 2-4 "three four five" (1000-2500 ms, the third hidden) then "six".
    const std::vector<TranscriptWord> words = {
        word(0, 400, "One"),        word(400, 800, " two"),
        word(1000, 1500, " three"), word(1500, 2000, " four", std::nullopt, true),
        word(2000, 2500, " five"),  word(2600, 3000, " six")};
    const Case cases[] = {
        {"same count keeps times and flags",
         2,
         5,
         "3 4  5",
         {words[0], words[1], word(1000, 1500, " 3"), word(1500, 2000, " 4", std::nullopt, true),
          word(2000, 2500, " 5"), words[5]}},
        {"merge into fewer words spreads the span by length",
         2,
         5,
         "abc def",
         {words[0], words[1], word(1000, 1750, " abc"), word(1750, 2500, " def"), words[5]}},
        {"split into more words",
         2,
         3,
         "a bb c",
         {words[0], words[1], word(1000, 1125, " a"), word(1125, 1375, " bb"), word(1375, 1500, " c"), words[3],
          words[4], words[5]}},
        {"the session's first word has no leading space",
         0,
         2,
         "Uno dos",
         {word(0, 400, "Uno"), word(400, 800, " dos"), words[2], words[3], words[4], words[5]}},
        {"a replaced word takes the first old word's hidden flag",
         3,
         5,
         "x",
         {words[0], words[1], words[2], word(1500, 2500, " x", std::nullopt, true), words[5]}},
        {"white space only hides and keeps the texts",
         4,
         6,
         " \n ",
         {words[0], words[1], words[2], words[3], word(2000, 2500, " five", std::nullopt, true),
          word(2600, 3000, " six", std::nullopt, true)}},
    };
    for (const Case& c : cases) {
        ProjectTranscript transcript = transcriptOf(words);
        TranscriptPhrase phrase;
        phrase.wordsBegin = c.begin;
        phrase.wordsEnd = c.end;
        TranscriptEditing::replaceText(transcript, phrase, c.text);
        std::vector<TranscriptWord> expected = c.expected;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            expected[i].index = static_cast<std::int64_t>(i);
        }
        EXPECT_EQ(transcript.files[0].words, expected) << c.name;
    }
}

TEST(TranscriptEditing, HidesAndShowsAndLeavesOtherSessionsAlone) {
    ProjectTranscript transcript =
        transcriptOf({word(0, 1, "a"), word(1, 2, "b", std::nullopt, false), word(2, 3, "c", std::nullopt, true)});
    TranscriptPhrase phrase;
    phrase.wordsBegin = 0;
    phrase.wordsEnd = 9;
    TranscriptEditing::setHidden(transcript, phrase, true);
    for (const auto& w : transcript.files[0].words) {
        EXPECT_EQ(w.isHidden, std::optional(true));
    }
    TranscriptEditing::setHidden(transcript, phrase, false);
    for (const auto& w : transcript.files[0].words) {
        EXPECT_EQ(w.isHidden, std::nullopt) << "showing removes the flag";
    }

    const ProjectTranscript before = transcript;
    phrase.sessionIndex = 3;
    TranscriptEditing::setHidden(transcript, phrase, true);
    TranscriptEditing::replaceText(transcript, phrase, "new words");
    EXPECT_EQ(transcript, before);
    ProjectTranscript empty;
    TranscriptEditing::replaceText(empty, phrase, "x");
    EXPECT_TRUE(empty.files.empty());
}

}  // namespace
}  // namespace tavrin
