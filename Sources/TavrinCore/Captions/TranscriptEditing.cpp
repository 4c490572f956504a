#include "TavrinCore/Captions/TranscriptEditing.h"

#include <algorithm>
#include <array>

#include "TavrinCore/Captions/CaptionText.h"
#include "TavrinCore/Captions/CaptionTiming.h"

namespace tavrin {

namespace {

constexpr double maxPauseMs = 1000;
constexpr double maxSpanMs = 5000;

bool endsSentence(const std::string& text) {
    static constexpr std::array<std::string_view, 7> marks = {".", "?", "!", "\u2026", "\u3002", "\uff1f", "\uff01"};
    const std::string last = CaptionText::lastCharacter(CaptionText::trimmed(text));
    return std::find(marks.begin(), marks.end(), last) != marks.end();
}

TranscriptFile* fileOf(ProjectTranscript& transcript, int sessionIndex) {
    const auto found = std::find_if(transcript.files.begin(), transcript.files.end(),
                                    [&](const TranscriptFile& file) { return file.sessionIndex == sessionIndex; });
    return found != transcript.files.end() ? &*found : nullptr;
}

}  // namespace

std::string TranscriptPhrase::id() const { return std::to_string(sessionIndex) + "-" + std::to_string(wordsBegin); }

namespace TranscriptEditing {

std::vector<TranscriptPhrase> phrases(const ProjectTranscript& transcript, const std::vector<double>& sessionStartsMs) {
    std::vector<TranscriptPhrase> result;
    for (const TranscriptFile& file : transcript.files) {
        const double offset = file.sessionIndex >= 0 && static_cast<std::size_t>(file.sessionIndex) < sessionStartsMs.size()
                                  ? sessionStartsMs[static_cast<std::size_t>(file.sessionIndex)]
                                  : 0;
        const auto& words = file.words;
        std::size_t begin = 0;
        const auto close = [&](std::size_t end) {
            if (begin >= end) {
                return;
            }
            const TranscriptWord& first = words[begin];
            const double estimate = CaptionTiming::estimatedSpeechMs(first.text);
            TranscriptPhrase phrase;
            phrase.sessionIndex = file.sessionIndex;
            phrase.wordsBegin = begin;
            phrase.wordsEnd = end;
            phrase.startMs = (first.endMs - first.startMs <= 2 * estimate ? first.startMs : first.endMs - estimate) + offset;
            phrase.endMs = words[end - 1].endMs + offset;
            phrase.isHidden = true;
            for (std::size_t i = begin; i < end; ++i) {
                const std::string text = CaptionText::trimmed(words[i].text);
                if (!text.empty()) {
                    phrase.text += phrase.text.empty() ? text : " " + text;
                }
                phrase.isHidden = phrase.isHidden && words[i].hidden();
            }
            result.push_back(std::move(phrase));
            begin = end;
        };
        for (std::size_t c = 0; c < words.size(); ++c) {
            if (begin < c && (words[c].startMs - words[c - 1].endMs > maxPauseMs ||
                              words[c].endMs - words[begin].startMs > maxSpanMs)) {
                close(c);
            }
            if (endsSentence(words[c].text)) {
                close(c + 1);
            }
        }
        close(words.size());
    }
    return result;
}

void replaceText(ProjectTranscript& transcript, const TranscriptPhrase& phrase, std::string_view text) {
    TranscriptFile* file = fileOf(transcript, phrase.sessionIndex);
    if (file == nullptr) {
        return;
    }
    auto& words = file->words;
    const std::vector<std::string> tokens = CaptionText::words(text);
    if (tokens.empty()) {
        for (std::size_t i = phrase.wordsBegin; i < phrase.wordsEnd && i < words.size(); ++i) {
            words[i].isHidden = true;
        }
        return;
    }
    // A phrase from an older transcript that no longer fits the words is left alone.
    if (phrase.wordsBegin >= phrase.wordsEnd || phrase.wordsEnd > words.size()) {
        return;
    }
    std::vector<std::string> texts;
    texts.reserve(tokens.size());
    for (std::size_t k = 0; k < tokens.size(); ++k) {
        texts.push_back(k == 0 && phrase.wordsBegin == 0 ? tokens[k] : " " + tokens[k]);
    }
    const std::size_t count = phrase.wordsEnd - phrase.wordsBegin;
    if (texts.size() == count) {
        for (std::size_t k = 0; k < count; ++k) {
            words[phrase.wordsBegin + k].text = texts[k];
        }
    } else {
        const double spanStart = words[phrase.wordsBegin].startMs;
        const double spanLength = words[phrase.wordsEnd - 1].endMs - spanStart;
        const std::optional<bool> hidden = words[phrase.wordsBegin].isHidden;
        std::vector<double> characters;
        double total = 0;
        for (const std::string& token : tokens) {
            characters.push_back(static_cast<double>(CaptionText::characterCount(token)));
            total += characters.back();
        }
        std::vector<TranscriptWord> replacement;
        double before = 0;
        for (std::size_t k = 0; k < tokens.size(); ++k) {
            TranscriptWord word;
            word.startMs = spanStart + before * spanLength / total;
            before += characters[k];
            word.endMs = spanStart + before * spanLength / total;
            word.text = texts[k];
            word.isHidden = hidden;
            replacement.push_back(std::move(word));
        }
        const auto first = words.begin() + static_cast<std::ptrdiff_t>(phrase.wordsBegin);
        words.erase(first, first + static_cast<std::ptrdiff_t>(count));
        words.insert(words.begin() + static_cast<std::ptrdiff_t>(phrase.wordsBegin), replacement.begin(),
                     replacement.end());
    }
    for (std::size_t i = 0; i < words.size(); ++i) {
        words[i].index = static_cast<std::int64_t>(i);
    }
}

void setHidden(ProjectTranscript& transcript, const TranscriptPhrase& phrase, bool hidden) {
    TranscriptFile* file = fileOf(transcript, phrase.sessionIndex);
    if (file == nullptr) {
        return;
    }
    for (std::size_t i = phrase.wordsBegin; i < phrase.wordsEnd && i < file->words.size(); ++i) {
        file->words[i].isHidden = hidden ? std::optional<bool>(true) : std::nullopt;
    }
}

}  // namespace TranscriptEditing

}  // namespace tavrin
