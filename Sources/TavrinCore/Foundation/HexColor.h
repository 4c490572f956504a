#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tavrin {

struct RGB {
    double red = 0;
    double green = 0;
    double blue = 0;
    bool operator==(const RGB&) const = default;
};

// Operations on colour text: "#" and six lower-case hexadecimal digits.
namespace HexColor {

// Three or six hexadecimal digits, with or without one leading "#", any case, blanks around: the canonical text.
std::optional<std::string> normalized(std::string_view text);
// Red, green and blue in 0...1; black for text that normalized rejects.
RGB components(std::string_view text);
// The renderers' reading of stored colour text, which never fails: blanks (not line breaks) trimmed, one "#"
// dropped, three digits doubled, then the first six characters read as one hexadecimal number, optionally after
// a "+". Eight digits with alpha read as their colour; fewer digits read as a smaller number; anything unreadable
// is black.
RGB rgb(std::string_view text);
double luminance(std::string_view text);
std::string hex(double red, double green, double blue);

}  // namespace HexColor

}  // namespace tavrin
