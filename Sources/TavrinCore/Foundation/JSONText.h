#pragma once

#include <string>
#include <string_view>

namespace tavrin::jsontext {

// Appends a JSON string literal: quote, backslash and control characters escaped, other characters as they are.
void appendString(std::string& out, std::string_view text, bool escapeSlash);
// Appends the shortest decimal text that reads back to the same double, in positional notation (no exponent).
void appendShortestNumber(std::string& out, double value);
std::string shortestNumber(double value);
bool isValidUTF8(std::string_view text);
// Replaces every invalid UTF-8 sequence by U+FFFD.
std::string repairUTF8(std::string_view text);

}  // namespace tavrin::jsontext
