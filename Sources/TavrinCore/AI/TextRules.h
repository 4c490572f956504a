#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tavrin::TextRules {

// User-perceived characters (extended grapheme clusters) of UTF-8 text.
std::size_t characterCount(std::string_view text);
// Empty once white space and line breaks are trimmed from both ends.
bool isBlank(std::string_view text);
// The same characters, whether accented letters are written composed or decomposed.
bool canonicallyEqual(std::string_view a, std::string_view b);
// Without white space and line breaks at either end.
std::string trimmed(std::string_view text);
// Lower-cased without regard to any locale.
std::string lowercased(std::string_view text);
// Trimmed, then lower-cased: the form in which names and titles are compared.
std::string normalized(std::string_view text);
// The user-perceived characters of the text, in order.
std::vector<std::string> characters(std::string_view text);
// A number rounded to a whole number, halves away from zero, as decimal digits; 0 for a number that is not finite
// or lies beyond ±1e15, where no whole-number text would mean anything.
std::string wholeNumber(double value);
// The shortest general form with six significant digits, as C's "%g" writes it, in any locale.
std::string generalNumber(double value);

}  // namespace tavrin::TextRules
