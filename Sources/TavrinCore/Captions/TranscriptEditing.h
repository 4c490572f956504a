#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "TavrinCore/Captions/ProjectTranscript.h"

namespace tavrin {

// An editable phrase of one session's words, on the recording's time axis.
struct TranscriptPhrase {
    int sessionIndex = 0;
    // Positions [wordsBegin, wordsEnd) in the session's word list; never empty.
    std::size_t wordsBegin = 0;
    std::size_t wordsEnd = 0;
    double startMs = 0;
    double endMs = 0;
    // The words' trimmed texts, empty ones dropped, joined by single spaces.
    std::string text;
    // Every word is hidden.
    bool isHidden = false;

    // "<session>-<first position>".
    std::string id() const;

    bool operator==(const TranscriptPhrase&) const = default;
};

// Phrases of a transcript and the two edits a person makes to them.
namespace TranscriptEditing {

// A phrase ends at a pause of more than 1 s, before it would span more than 5 s, and after a word ending in
// . ? ! … 。 ？ or ！. All files in order, each file's phrases in word order.
std::vector<TranscriptPhrase> phrases(const ProjectTranscript& transcript, const std::vector<double>& sessionStartsMs);
// Retypes a phrase: as many tokens as words keep the words' times; another count spreads the phrase's span over
// the tokens by their length. White space only hides the phrase. The session's words are renumbered.
void replaceText(ProjectTranscript& transcript, const TranscriptPhrase& phrase, std::string_view text);
// Hides the phrase's words, or shows them by removing their hidden flags.
void setHidden(ProjectTranscript& transcript, const TranscriptPhrase& phrase, bool hidden);

}  // namespace TranscriptEditing

}  // namespace tavrin
