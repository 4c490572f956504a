#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "TavrinCore/Captions/CaptionLine.h"
#include "TavrinCore/Foundation/Geometry.h"
#include "TavrinCore/Model/CaptionsConfig.h"

namespace tavrin {

// The captions at one instant: which line is active, how far it and its words have been spoken, and where the
// content and each word sit. Stage units, origin at the top left, y down. Pure and cheap: the caption track builds
// several per frame.
struct CaptionLayout {
    enum class Reveal : std::uint8_t { lineByLine, wordByWord };
    enum class Growth : std::uint8_t { entireLine, leftAnchored, centered };
    enum class Entrance : std::uint8_t { appear, fadeIn, slideIn };

    struct Options {
        Reveal reveal = Reveal::lineByLine;
        Growth growth = Growth::leftAnchored;
        Entrance entrance = Entrance::appear;
        // The opacity of a line's unspoken words with the fade-in entrance.
        double dimOpacity = 0.3;

        Options() = default;
        // Unknown texts read as line by line, left anchored and appear; the dimmed opacity is 0.5 in the outline
        // style, else 0.3.
        explicit Options(const CaptionsConfig& config);
        bool operator==(const Options&) const = default;
    };

    // A word waiting to slide in sits this far right of its place.
    static constexpr double slideDistance = 40;

    const std::vector<CaptionLine>* lines = nullptr;
    // May lie outside the lines.
    std::int64_t lineIndex = 0;
    double timeMs = 0;
    // Where the content sits in the area's free space, 0...1 on each axis.
    Point position{0.5, 1};
    Rect area;
    Options options;

    // The active line's words; empty when the index lies outside the lines.
    const std::vector<CaptionWord>& words() const;
    // The active line's words that start at or before the time.
    std::size_t presentWordCount() const;
    // The last present word, else the first; none for a line without words.
    const CaptionWord* currentWord() const;
    // -1 before the line's first word starts (or without words), 1 after its last word ends, else 0.
    int progress() const;
    // The line's progress when it is not 0; else -1, 0 or 1 for the word (0 for an index outside the words).
    int wordProgress(std::size_t index) const;
    // The caption content, before the box margin.
    Rect rect() const;
    // A word's rectangle relative to the content's origin.
    Rect wordRect(std::size_t index) const;

    // The line spoken at the time, or the one nearer to it across a pause (the later one from the pause's middle).
    static std::int64_t activeLineIndex(const std::vector<CaptionLine>& lines, double timeMs);

private:
    const CaptionLine* line() const;
    Rect fit(double width, double height) const;
};

}  // namespace tavrin
