#pragma once

#include <string>
#include <vector>

#include "TavrinCore/Captions/CaptionTextMeasure.h"
#include "TavrinCore/Captions/TranscriptWord.h"

namespace tavrin {

// One word as captions show it, measured in stage units. Every word but the first of its line carries one
// leading space, counted in its width.
struct CaptionWord {
    std::string text;
    double startMs = 0;
    double endMs = 0;
    double width = 0;
    double height = 0;
    // The leading space's width; 0 for the first word of a line.
    double spaceWidth = 0;

    bool operator==(const CaptionWord&) const = default;
};

// One caption line: its words with the running offsets and heights the layout reads every frame.
struct CaptionLine {
    static constexpr std::size_t maxCharacters = 42;
    static constexpr double maxDurationMs = 7000;
    static constexpr double maxPauseMs = 1000;
    static constexpr double lingerMs = 300;

    // Never empty, in spoken order.
    std::vector<CaptionWord> words;
    // 0, then the running sum of the widths: where word i starts; the last entry is the line's width.
    std::vector<double> wordStartOffsets;
    // 0, then the running maximum of the heights: the height of the first i words.
    std::vector<double> maxHeightUpTo;

    // Measures the words (a non-empty list, in recording time).
    CaptionLine(const std::vector<TranscriptWord>& words, const CaptionTextMeasure& measure);
    // A line of words already measured (a non-empty list).
    explicit CaptionLine(std::vector<CaptionWord> words);

    // Splits words into lines of at most 42 UTF-16 units and the width, lasting at most 7 s, whose words start at
    // most 1 s after the first word ended. A word too long for any line stands on a line of its own. Every line's
    // last word lingers 300 ms, never into the next line.
    static std::vector<CaptionLine> lines(const std::vector<TranscriptWord>& words, const CaptionTextMeasure& measure,
                                          double maxWidth);

    double width() const { return wordStartOffsets.back(); }
    double height() const { return maxHeightUpTo.back(); }
    double startMs() const { return words.front().startMs; }
    double endMs() const { return words.back().endMs; }

    bool operator==(const CaptionLine&) const = default;
};

}  // namespace tavrin
