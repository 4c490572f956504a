#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include "TavrinCore/Privacy/IndexedText.h"

namespace tavrin {

// Pattern matching with a time limit on every search, so that no text can hang a scan.
namespace TextMatching {

// Work allowed to one search for the next match, in the pattern engine's units of 10,000 steps (each about a
// millisecond on a current machine): a base, and more for a long text so that a plain scan of it always fits. A
// search that runs out ends the matching of that pattern over that text; what was found before it stands.
inline constexpr int32_t timeLimit = 100;
inline constexpr int32_t textUnitsPerTimeUnit = 500;
int32_t timeLimitFor(const icu::UnicodeString& text);

// Calls `visit` for every match of the pattern over the whole text, in order, until it returns false, no
// further match exists or a search runs out of its time limit or of its backtracking stack.
void forEachMatch(const icu::RegexPattern& pattern, const icu::UnicodeString& text,
                  const std::function<bool(const icu::RegexMatcher&)>& visit);

// The character ranges of every match (group 0) or of one capture group; matches whose group did not take part,
// or whose span does not fall on character boundaries, are skipped.
std::vector<CharRange> ranges(const icu::RegexPattern* pattern, const IndexedText& text, int32_t group = 0);

// Whether the pattern matches somewhere in the text (a pattern anchored with ^ and $ asks about the whole text).
// A pattern that is absent or whose search runs out of time gives false.
bool matches(const icu::RegexPattern* pattern, const icu::UnicodeString& text);

}  // namespace TextMatching

}  // namespace tavrin
