#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tavrin::TextRules {

// User-perceived characters (extended grapheme clusters) of UTF-8 text.
std::size_t characterCount(std::string_view text);
// Empty once white space and line breaks are trimmed from both ends.
bool isBlank(std::string_view text);
// The same characters, whether accented letters are written composed or decomposed.
bool canonicallyEqual(std::string_view a, std::string_view b);

}  // namespace tavrin::TextRules
