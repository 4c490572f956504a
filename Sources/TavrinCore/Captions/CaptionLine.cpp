#include "TavrinCore/Captions/CaptionLine.h"

#include <algorithm>

#include "TavrinCore/Captions/CaptionText.h"

namespace tavrin {

namespace {

std::vector<CaptionWord> measured(const std::vector<TranscriptWord>& source, const CaptionTextMeasure& measure) {
    const double spaceWidth = measure.size(" ").width;
    std::vector<CaptionWord> words;
    words.reserve(source.size());
    for (const TranscriptWord& word : source) {
        const std::string text = CaptionText::trimmed(word.text);
        const Size size = measure.size(text);
        CaptionWord caption;
        caption.startMs = word.startMs;
        caption.endMs = word.endMs;
        caption.height = size.height;
        if (words.empty()) {
            caption.text = text;
            caption.width = size.width;
        } else {
            caption.text = " " + text;
            caption.width = size.width + spaceWidth;
            caption.spaceWidth = spaceWidth;
        }
        words.push_back(std::move(caption));
    }
    return words;
}

}  // namespace

CaptionLine::CaptionLine(const std::vector<TranscriptWord>& source, const CaptionTextMeasure& measure)
    : CaptionLine(measured(source, measure)) {}

CaptionLine::CaptionLine(std::vector<CaptionWord> measuredWords) : words(std::move(measuredWords)) {
    wordStartOffsets.reserve(words.size() + 1);
    maxHeightUpTo.reserve(words.size() + 1);
    wordStartOffsets.push_back(0);
    maxHeightUpTo.push_back(0);
    for (const CaptionWord& word : words) {
        wordStartOffsets.push_back(wordStartOffsets.back() + word.width);
        maxHeightUpTo.push_back(std::max(maxHeightUpTo.back(), word.height));
    }
}

std::vector<CaptionLine> CaptionLine::lines(const std::vector<TranscriptWord>& words, const CaptionTextMeasure& measure,
                                            double maxWidth) {
    std::vector<CaptionLine> result;
    if (words.empty()) {
        return result;
    }
    const double spaceWidth = measure.size(" ").width;
    std::vector<TranscriptWord> gathered;
    double width = 0;
    std::size_t characters = 0;
    for (const TranscriptWord& word : words) {
        const double w = measure.size(word.text).width;
        const std::size_t c = CaptionText::utf16Length(word.text);
        if (!gathered.empty()) {
            const TranscriptWord& first = gathered.front();
            const bool closes = characters + c > maxCharacters || spaceWidth + width + w > maxWidth ||
                                word.endMs - first.startMs > maxDurationMs ||
                                word.startMs - first.endMs > maxPauseMs;
            if (!closes) {
                gathered.push_back(word);
                width += w;
                characters += c;
                continue;
            }
            result.emplace_back(gathered, measure);
            gathered.clear();
        }
        gathered.push_back(word);
        width = w;
        characters = c;
    }
    result.emplace_back(gathered, measure);

    for (std::size_t i = 0; i < result.size(); ++i) {
        CaptionWord& last = result[i].words.back();
        last.endMs = i + 1 < result.size() ? std::min(last.endMs + lingerMs, result[i + 1].startMs())
                                           : last.endMs + lingerMs;
    }
    return result;
}

}  // namespace tavrin
