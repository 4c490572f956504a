#include "TavrinCore/Captions/CaptionLayout.h"

#include <algorithm>

namespace tavrin {

namespace {

const std::vector<CaptionWord> noWords;

// The content of a layout without an active line or word.
constexpr Size placeholder{1, 50};

}  // namespace

CaptionLayout::Options::Options(const CaptionsConfig& config) {
    reveal = config.wordsReveal == "word-by-word" ? Reveal::wordByWord : Reveal::lineByLine;
    growth = config.lineGrowth == "entire-line" ? Growth::entireLine
             : config.lineGrowth == "centered"  ? Growth::centered
                                                : Growth::leftAnchored;
    entrance = config.wordEntrance == "fade-in"    ? Entrance::fadeIn
               : config.wordEntrance == "slide-in" ? Entrance::slideIn
                                                   : Entrance::appear;
    dimOpacity = config.boxStyle == "outline" ? 0.5 : 0.3;
}

const CaptionLine* CaptionLayout::line() const {
    if (lines == nullptr || lineIndex < 0 || static_cast<std::size_t>(lineIndex) >= lines->size()) {
        return nullptr;
    }
    return &(*lines)[static_cast<std::size_t>(lineIndex)];
}

const std::vector<CaptionWord>& CaptionLayout::words() const {
    const CaptionLine* active = line();
    return active != nullptr ? active->words : noWords;
}

std::size_t CaptionLayout::presentWordCount() const {
    const auto& list = words();
    const auto after = std::upper_bound(list.begin(), list.end(), timeMs,
                                        [](double t, const CaptionWord& word) { return t < word.startMs; });
    return static_cast<std::size_t>(after - list.begin());
}

const CaptionWord* CaptionLayout::currentWord() const {
    const auto& list = words();
    if (list.empty()) {
        return nullptr;
    }
    const std::size_t present = presentWordCount();
    return present > 0 ? &list[present - 1] : &list.front();
}

int CaptionLayout::progress() const {
    const auto& list = words();
    if (list.empty() || timeMs < list.front().startMs) {
        return -1;
    }
    return timeMs > list.back().endMs ? 1 : 0;
}

int CaptionLayout::wordProgress(std::size_t index) const {
    const int lineProgress = progress();
    if (lineProgress != 0) {
        return lineProgress;
    }
    const auto& list = words();
    if (index >= list.size()) {
        return 0;
    }
    if (timeMs < list[index].startMs) {
        return -1;
    }
    return timeMs > list[index].endMs ? 1 : 0;
}

Rect CaptionLayout::fit(double width, double height) const {
    const double scale = std::min({area.height() / height, area.width() / width, 1.0});
    const double w = width * scale;
    const double h = height * scale;
    return Rect(area.minX() + (area.width() - w) * position.x, area.minY() + (area.height() - h) * position.y, w, h);
}

Rect CaptionLayout::rect() const {
    const CaptionLine* active = line();
    if (active == nullptr) {
        return fit(placeholder.width, placeholder.height);
    }
    if (options.reveal == Reveal::wordByWord) {
        const CaptionWord* word = currentWord();
        return word != nullptr ? fit(word->width - word->spaceWidth, word->height)
                               : fit(placeholder.width, placeholder.height);
    }
    const Rect full = fit(active->width(), active->height());
    if (options.entrance == Entrance::fadeIn || options.growth == Growth::entireLine) {
        return full;
    }
    const std::size_t present = presentWordCount();
    const double spoken = active->wordStartOffsets[present];
    if (options.growth == Growth::leftAnchored) {
        return Rect(full.origin, Size{spoken, full.height()});
    }
    const double height = present > 0 ? active->maxHeightUpTo[present] : active->words.front().height;
    return fit(spoken, height);
}

Rect CaptionLayout::wordRect(std::size_t index) const {
    const CaptionLine* active = line();
    if (active == nullptr || index >= active->words.size()) {
        return Rect(0, 0, placeholder.width, placeholder.height);
    }
    double x = active->wordStartOffsets[index];
    if (options.entrance == Entrance::slideIn && wordProgress(index) == -1) {
        x += slideDistance;
    }
    const CaptionWord& word = active->words[index];
    return Rect(x, 0, word.width, word.height);
}

std::int64_t CaptionLayout::activeLineIndex(const std::vector<CaptionLine>& lines, double timeMs) {
    if (lines.empty()) {
        return 0;
    }
    const auto after = std::upper_bound(lines.begin(), lines.end(), timeMs,
                                        [](double t, const CaptionLine& line) { return t < line.startMs(); });
    if (after == lines.begin()) {
        return 0;
    }
    const std::size_t i = static_cast<std::size_t>(after - lines.begin()) - 1;
    if (timeMs > lines[i].endMs() && i + 1 < lines.size() &&
        lines[i + 1].startMs() - timeMs <= timeMs - lines[i].endMs()) {
        return static_cast<std::int64_t>(i + 1);
    }
    return static_cast<std::int64_t>(i);
}

}  // namespace tavrin
