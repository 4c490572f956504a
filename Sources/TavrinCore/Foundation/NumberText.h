#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavrin {

// Numbers held as text in settings: reading a whole text as a number, and the text a number is held as.
namespace NumberText {

// The number when the whole text is a finite decimal number (an optional sign, digits with an optional point,
// an optional exponent; no blanks); none otherwise.
std::optional<double> parse(std::string_view text);

// The numbers between the colons of a text, in order; empty pieces and pieces that are not numbers are skipped
// ("16:x:9" gives 16 and 9).
std::vector<double> colonSeparatedNumbers(std::string_view text);

// The shortest text that reads back as the same number, with ".0" on whole numbers (1.0, 1.5, 0.0001);
// magnitudes from 1e16 up or below 1e-4 in exponent form with a signed exponent (1e+16, 1.5e-05).
std::string description(double value);

}  // namespace NumberText

}  // namespace tavrin
