#include <gtest/gtest.h>

#include "CaptionTestSupport.h"
#include "TavrinCore/Captions/CaptionFont.h"
#include "TavrinCore/Captions/CaptionLine.h"

namespace tavrin {
namespace {

using testing::word;

CaptionTextMeasure measure() {
    return {CaptionFont(CaptionFont::sansSerif).font(54, CaptionTextWeight::regular), 2, 0};
}

std::vector<std::vector<std::string>> texts(const std::vector<CaptionLine>& lines) {
    std::vector<std::vector<std::string>> result;
    for (const auto& line : lines) {
        result.emplace_back();
        for (const auto& w : line.words) {
            result.back().push_back(w.text);
        }
    }
    return result;
}

// Words of the given texts, 100 ms each, 50 ms apart.
std::vector<TranscriptWord> spoken(const std::vector<std::string>& words) {
    std::vector<TranscriptWord> result;
    for (std::size_t i = 0; i < words.size(); ++i) {
        result.push_back(word(i * 150.0, i * 150.0 + 100, words[i]));
    }
    return result;
}

TEST(CaptionLine, MeasuresWordsWithTheirLeadingSpaces) {
    const CaptionTextMeasure m = measure();
    const CaptionLine line({word(0, 100, "  Hello\n"), word(100, 200, " big"), word(200, 300, "world")}, m);
    const double space = m.size(" ").width;
    ASSERT_EQ(line.words.size(), 3u);
    EXPECT_EQ(line.words[0], (CaptionWord{"Hello", 0, 100, m.size("Hello").width, m.size("Hello").height, 0}));
    EXPECT_EQ(line.words[1], (CaptionWord{" big", 100, 200, m.size("big").width + space, m.size("big").height, space}));
    EXPECT_EQ(line.words[2].text, " world");
    ASSERT_EQ(line.wordStartOffsets.size(), 4u);
    ASSERT_EQ(line.maxHeightUpTo.size(), 4u);
    EXPECT_EQ(line.wordStartOffsets[0], 0);
    EXPECT_EQ(line.maxHeightUpTo[0], 0);
    EXPECT_DOUBLE_EQ(line.wordStartOffsets[2], line.words[0].width + line.words[1].width);
    EXPECT_DOUBLE_EQ(line.width(), line.wordStartOffsets[2] + line.words[2].width);
    EXPECT_EQ(line.height(), m.size("x").height);
    EXPECT_EQ(line.startMs(), 0);
    EXPECT_EQ(line.endMs(), 300);
}

TEST(CaptionLine, BreaksLinesByCharactersTimeAndPauses) {
    struct Case {
        const char* name;
        std::vector<TranscriptWord> words;
        std::vector<std::vector<std::string>> lines;
    };
    const std::vector<std::string> sevens = {"abcdefg", "bcdefgh", "cdefghi", "defghij",
                                             "efghijk", "fghijkl", "ghijklm"};
    const std::string fifty(50, 'w');
    const Case cases[] = {
        {"no words", {}, {}},
        {"six words of seven letters fill 42 characters; the seventh opens a line",
         spoken(sevens),
         {{"abcdefg", " bcdefgh", " cdefghi", " defghij", " efghijk", " fghijkl"}, {"ghijklm"}}},
        {"a word 1.2 s after the first word ended", {word(0, 300, "one"), word(1500, 1800, "two")}, {{"one"}, {"two"}}},
        {"pauses count from the first word, not the previous one",
         {word(0, 100, "a"), word(200, 300, "b"), word(400, 500, "c"), word(600, 700, "d"), word(800, 900, "e"),
          word(1200, 1300, "f")},
         {{"a", " b", " c", " d", " e"}, {"f"}}},
        {"a line lasts at most seven seconds",
         {word(0, 1500, "a"), word(1000, 5000, "b"), word(2000, 7001, "c")},
         {{"a", " b"}, {"c"}}},
        {"a long first word keeps a line of its own",
         {word(0, 100, fifty), word(200, 300, "next")},
         {{fifty}, {"next"}}},
        {"the same word after a placed word",
         {word(0, 100, "first"), word(200, 300, fifty), word(400, 500, "last")},
         {{"first"}, {fifty}, {"last"}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(texts(CaptionLine::lines(c.words, measure(), 1536)), c.lines) << c.name;
    }
}

TEST(CaptionLine, BreaksAtTheWidthCountingOneSpace) {
    const CaptionTextMeasure m = measure();
    const std::vector<TranscriptWord> words = spoken({"one", "two", "three"});
    const double w1 = m.size("one").width;
    const double w2 = m.size("two").width;
    const double space = m.size(" ").width;
    // The test is space + W + w > maxWidth with W the gathered words' widths without spaces.
    EXPECT_EQ(texts(CaptionLine::lines(words, m, space + w1 + w2)),
              (std::vector<std::vector<std::string>>{{"one", " two"}, {"three"}}));
    EXPECT_EQ(texts(CaptionLine::lines(words, m, space + w1 + w2 - 0.01)),
              (std::vector<std::vector<std::string>>{{"one"}, {"two"}, {"three"}}));
    EXPECT_EQ(texts(CaptionLine::lines(words, m, 1)),
              (std::vector<std::vector<std::string>>{{"one"}, {"two"}, {"three"}}))
        << "no word is dropped for being wider than a line";
}

TEST(CaptionLine, LetsTheLastWordLingerUntilTheNextLine) {
    const auto lines = CaptionLine::lines(
        {word(0, 500, "a"), word(1700, 2000, "b"), word(4000, 4500, "c"), word(5000, 6000, "d"), word(5500, 5800, "e")},
        measure(), 1536);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].endMs(), 800) << "2 s before the next line: 300 ms more";
    EXPECT_EQ(lines[1].endMs(), 2300);
    EXPECT_EQ(lines[2].words[0].endMs, 4500) << "only the last word of a line lingers";
    EXPECT_EQ(lines[2].endMs(), 6100);
    const auto full = CaptionLine::lines(
        spoken({"abcdefg", "bcdefgh", "cdefghi", "defghij", "efghijk", "fghijkl", "ghijklm"}), measure(), 1536);
    ASSERT_EQ(full.size(), 2u);
    EXPECT_EQ(full[0].endMs(), 900) << "50 ms before the next line: it ends where that line starts";
    EXPECT_EQ(full[1].endMs(), 1000 + 300);
}

}  // namespace
}  // namespace tavrin
