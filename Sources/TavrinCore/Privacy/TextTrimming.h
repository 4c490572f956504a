#pragma once

#include <unicode/unistr.h>

namespace tavrin::TextTrimming {

// Spaces (any space separator) and tabs.
bool isSpaceOrTab(UChar32 c);
// The same and line breaks.
bool isSpaceTabOrLineBreak(UChar32 c);

// The text without the code points at either end for which `trims` holds.
icu::UnicodeString trimmed(const icu::UnicodeString& text, bool (*trims)(UChar32));

}  // namespace tavrin::TextTrimming
