#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tavrin {

// The text rules of captions and transcripts, on UTF-8 text. White space means spaces of every kind, tabs and
// line breaks.
namespace CaptionText {

// Without white space at either end.
std::string trimmed(std::string_view text);
// The pieces between runs of white space; no empty pieces.
std::vector<std::string> words(std::string_view text);
// User-perceived characters (extended grapheme clusters).
std::size_t characterCount(std::string_view text);
// UTF-16 code units.
std::size_t utf16Length(std::string_view text);
// The last user-perceived character; empty for an empty text.
std::string lastCharacter(std::string_view text);
// Estimated syllables of one word, for the speaking-time estimate: non-word characters removed, lower-cased, a
// silent ending and a leading y dropped, then the vowel groups counted; 0 for a word without word characters,
// 1 for words under four characters and at least 1 otherwise.
int syllables(std::string_view word);

}  // namespace CaptionText

}  // namespace tavrin
