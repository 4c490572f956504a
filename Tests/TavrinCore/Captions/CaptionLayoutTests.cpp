#include <gtest/gtest.h>

#include "TavrinCore/Captions/CaptionLayout.h"

namespace tavrin {
namespace {

using Reveal = CaptionLayout::Reveal;
using Growth = CaptionLayout::Growth;
using Entrance = CaptionLayout::Entrance;

// a 1000-1500 (100 × 50), b 1600-2000 (120 × 60 with a 20 space), c 2100-2500 (90 × 40 with a 20 space): offsets
// 0, 100, 220, 310; heights 0, 50, 60, 60.
const std::vector<CaptionLine> lines = {
    CaptionLine({{"a", 1000, 1500, 100, 50, 0}, {" b", 1600, 2000, 120, 60, 20}, {" c", 2100, 2500, 90, 40, 20}}),
    CaptionLine({{"d", 4000, 10000, 2000, 60, 0}}),
    CaptionLine({{"e", 12000, 13000, 50, 50, 0}}),
};

CaptionLayout layoutAt(double timeMs, CaptionLayout::Options options = {}, std::int64_t line = 0,
                       Point position = {0.5, 1}) {
    CaptionLayout layout;
    layout.lines = &lines;
    layout.lineIndex = line;
    layout.timeMs = timeMs;
    layout.position = position;
    layout.area = Rect(90, 90, 1740, 900);
    layout.options = options;
    return layout;
}

CaptionLayout::Options options(Reveal reveal, Growth growth, Entrance entrance = Entrance::appear) {
    CaptionLayout::Options result;
    result.reveal = reveal;
    result.growth = growth;
    result.entrance = entrance;
    return result;
}

TEST(CaptionLayout, TracksTheSpokenWords) {
    struct Case {
        double time;
        std::size_t present;
        int progress;
        const char* current;
    };
    const Case cases[] = {{900, 0, -1, "a"}, {1000, 1, 0, "a"}, {1700, 2, 0, " b"}, {2500, 3, 0, " c"}, {2501, 3, 1, " c"}};
    for (const Case& c : cases) {
        const CaptionLayout layout = layoutAt(c.time);
        EXPECT_EQ(layout.presentWordCount(), c.present) << c.time;
        EXPECT_EQ(layout.progress(), c.progress) << c.time;
        EXPECT_EQ(layout.currentWord()->text, c.current) << c.time;
    }
    EXPECT_EQ(layoutAt(1200).wordProgress(0), 0);
    EXPECT_EQ(layoutAt(1550).wordProgress(0), 1);
    EXPECT_EQ(layoutAt(1550).wordProgress(1), -1);
    EXPECT_EQ(layoutAt(1550).wordProgress(7), 0);
    EXPECT_EQ(layoutAt(900).wordProgress(2), -1) << "the line's own progress first";
    EXPECT_EQ(layoutAt(3000).wordProgress(0), 1);
    EXPECT_TRUE(layoutAt(1200, {}, 5).words().empty());
    EXPECT_EQ(layoutAt(1200, {}, -1).currentWord(), nullptr);
    EXPECT_EQ(layoutAt(1200, {}, 5).progress(), -1);
}

TEST(CaptionLayout, PlacesTheContentByRevealAndGrowth) {
    // The whole line fits at scale 1: bottom centre of the area, x = 90 + (1740 - 310) / 2.
    const Rect full(805, 930, 310, 60);
    struct Case {
        const char* name;
        CaptionLayout::Options options;
        double time;
        Rect rect;
    };
    const Case cases[] = {
        {"entire line", options(Reveal::lineByLine, Growth::entireLine), 1700, full},
        {"left anchored grows from the left edge", options(Reveal::lineByLine, Growth::leftAnchored), 1700,
         Rect(805, 930, 220, 60)},
        {"left anchored before the first word", options(Reveal::lineByLine, Growth::leftAnchored), 900,
         Rect(805, 930, 0, 60)},
        {"fading in shows the whole line", options(Reveal::lineByLine, Growth::leftAnchored, Entrance::fadeIn), 1200,
         full},
        {"centred on the spoken words", options(Reveal::lineByLine, Growth::centered), 1700, Rect(850, 930, 220, 60)},
        {"centred after the third word: half its width further left", options(Reveal::lineByLine, Growth::centered),
         2200, Rect(805, 930, 310, 60)},
        {"centred on the first word", options(Reveal::lineByLine, Growth::centered), 1200, Rect(910, 940, 100, 50)},
        {"centred before any word", options(Reveal::lineByLine, Growth::centered), 900, Rect(960, 940, 0, 50)},
        {"word by word without the leading space", options(Reveal::wordByWord, Growth::entireLine), 1700,
         Rect(910, 930, 100, 60)},
        {"word by word before the line: its first word", options(Reveal::wordByWord, Growth::centered), 900,
         Rect(910, 940, 100, 50)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(layoutAt(c.time, c.options).rect(), c.rect) << c.name;
    }
    EXPECT_EQ(layoutAt(1700, {}, 9).rect(), Rect(959.5, 940, 1, 50)) << "no active line";
    const Rect top = layoutAt(1700, options(Reveal::lineByLine, Growth::entireLine), 0, {0, 0}).rect();
    EXPECT_EQ(top, Rect(90, 90, 310, 60));
}

TEST(CaptionLayout, ShrinksAWideLineButNotItsWords) {
    const CaptionLayout layout = layoutAt(5000, options(Reveal::lineByLine, Growth::entireLine), 1);
    const double scale = 1740.0 / 2000;
    const Rect rect = layout.rect();
    EXPECT_NEAR(rect.x(), 90, 1e-9);
    EXPECT_NEAR(rect.y(), 90 + 900 - 60 * scale, 1e-9);
    EXPECT_NEAR(rect.width(), 1740, 1e-9);
    EXPECT_NEAR(rect.height(), 60 * scale, 1e-9);
    EXPECT_EQ(layout.wordRect(0), Rect(0, 0, 2000, 60));
}

TEST(CaptionLayout, PlacesWordsAndSlidesThemIn) {
    EXPECT_EQ(layoutAt(1700).wordRect(1), Rect(100, 0, 120, 60));
    const auto slide = options(Reveal::lineByLine, Growth::leftAnchored, Entrance::slideIn);
    EXPECT_EQ(layoutAt(1200, slide).wordRect(0), Rect(0, 0, 100, 50));
    EXPECT_EQ(layoutAt(1200, slide).wordRect(1), Rect(140, 0, 120, 60)) << "waits 40 units to the right";
    EXPECT_EQ(layoutAt(900, slide).wordRect(0), Rect(40, 0, 100, 50));
    EXPECT_EQ(layoutAt(3000, slide).wordRect(2), Rect(220, 0, 90, 40)) << "after the line, in place";
    EXPECT_EQ(layoutAt(1200).wordRect(3), Rect(0, 0, 1, 50));
    EXPECT_EQ(layoutAt(1200, {}, 4).wordRect(0), Rect(0, 0, 1, 50));
}

TEST(CaptionLayout, ActivatesTheNearerLineAcrossAPause) {
    const std::pair<double, std::int64_t> cases[] = {
        {0, 0}, {2000, 0}, {3000, 0}, {3250, 1}, {10999, 1}, {11000, 2}, {50000, 2},
    };
    for (const auto& [time, index] : cases) {
        EXPECT_EQ(CaptionLayout::activeLineIndex(lines, time), index) << time;
    }
    EXPECT_EQ(CaptionLayout::activeLineIndex({}, 100), 0);
}

TEST(CaptionLayout, ReadsItsOptionsFromTheSettings) {
    CaptionsConfig config;
    config.wordsReveal = "word-by-word";
    config.lineGrowth = "centered";
    config.wordEntrance = "slide-in";
    config.boxStyle = "outline";
    CaptionLayout::Options read(config);
    EXPECT_EQ(read.reveal, Reveal::wordByWord);
    EXPECT_EQ(read.growth, Growth::centered);
    EXPECT_EQ(read.entrance, Entrance::slideIn);
    EXPECT_EQ(read.dimOpacity, 0.5);
    config.wordsReveal = "sometimes";
    config.lineGrowth = "up";
    config.wordEntrance = "bounce";
    config.boxStyle = "glass";
    read = CaptionLayout::Options(config);
    EXPECT_EQ(read.reveal, Reveal::lineByLine);
    EXPECT_EQ(read.growth, Growth::leftAnchored);
    EXPECT_EQ(read.entrance, Entrance::appear);
    EXPECT_EQ(read.dimOpacity, 0.3);
    config.lineGrowth = "entire-line";
    config.wordEntrance = "fade-in";
    read = CaptionLayout::Options(config);
    EXPECT_EQ(read.growth, Growth::entireLine);
    EXPECT_EQ(read.entrance, Entrance::fadeIn);
}

}  // namespace
}  // namespace tavrin
