#include "TavrinCore/Foundation/HexColor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace tavrin::HexColor {

namespace {

// Unicode space separators and the tab.
bool isSpaceOrTab(char32_t c) {
    return c == U'\t' || c == U' ' || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

bool isLineBreak(char32_t c) {
    return c == U'\n' || c == U'\r' || c == U'\v' || c == U'\f' || c == 0x85 || c == 0x2028 || c == 0x2029;
}

// Code points of UTF-8 text; a malformed byte becomes U+FFFD, which no later step accepts.
std::u32string decodeUTF8(std::string_view text) {
    std::u32string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        int length = byte < 0x80 ? 1 : (byte >> 5) == 0x6 ? 2 : (byte >> 4) == 0xE ? 3 : (byte >> 3) == 0x1E ? 4 : 0;
        if (length == 0 || i + std::size_t(length) > text.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        char32_t c = length == 1 ? byte : byte & (0x7F >> length);
        for (int k = 1; k < length; ++k) {
            c = (c << 6) | (static_cast<unsigned char>(text[i + std::size_t(k)]) & 0x3F);
        }
        out.push_back(c);
        i += std::size_t(length);
    }
    return out;
}

// The colour digits of the text: blanks trimmed from both ends, then one leading "#" dropped. Stored colours
// count line breaks as blanks; the renderers' reading does not.
std::u32string digitsOf(std::string_view text, bool lineBreaksAreBlank) {
    const std::u32string s = decodeUTF8(text);
    auto blank = [&](char32_t c) { return isSpaceOrTab(c) || (lineBreaksAreBlank && isLineBreak(c)); };
    std::size_t begin = 0, end = s.size();
    while (begin < end && blank(s[begin])) {
        ++begin;
    }
    while (end > begin && blank(s[end - 1])) {
        --end;
    }
    if (begin < end && s[begin] == U'#') {
        ++begin;
    }
    return s.substr(begin, end - begin);
}

int hexDigit(char32_t c) {
    if (c >= U'0' && c <= U'9') {
        return int(c - U'0');
    }
    if (c >= U'a' && c <= U'f') {
        return int(c - U'a' + 10);
    }
    if (c >= U'A' && c <= U'F') {
        return int(c - U'A' + 10);
    }
    return -1;
}

RGB split(unsigned value) {
    return {((value >> 16) & 255) / 255.0, ((value >> 8) & 255) / 255.0, (value & 255) / 255.0};
}

int channelByte(double c) {
    if (!(c > 0)) {
        return 0;
    }
    return static_cast<int>(std::round(std::min(c, 1.0) * 255.0));
}

}  // namespace

std::optional<std::string> normalized(std::string_view text) {
    const std::u32string digits = digitsOf(text, true);
    if (digits.size() != 3 && digits.size() != 6) {
        return std::nullopt;
    }
    std::string canonical = "#";
    for (const char32_t c : digits) {
        const int digit = hexDigit(c);
        if (digit < 0) {
            return std::nullopt;
        }
        canonical += "0123456789abcdef"[digit];
        if (digits.size() == 3) {
            canonical += "0123456789abcdef"[digit];
        }
    }
    return canonical;
}

RGB components(std::string_view text) {
    const auto canonical = normalized(text);
    if (!canonical) {
        return {};
    }
    unsigned value = 0;
    for (std::size_t i = 1; i < canonical->size(); ++i) {
        value = (value << 4) | static_cast<unsigned>(hexDigit(static_cast<unsigned char>((*canonical)[i])));
    }
    return split(value);
}

RGB rgb(std::string_view text) {
    std::u32string digits = digitsOf(text, false);
    if (digits.size() == 3) {
        digits = {digits[0], digits[0], digits[1], digits[1], digits[2], digits[2]};
    }
    digits = digits.substr(0, 6);
    std::size_t i = !digits.empty() && digits[0] == U'+' ? 1 : 0;
    if (i >= digits.size()) {
        return {};
    }
    unsigned value = 0;
    for (; i < digits.size(); ++i) {
        const int digit = hexDigit(digits[i]);
        if (digit < 0) {
            return {};
        }
        value = value * 16 + unsigned(digit);
    }
    return split(value);
}

double luminance(std::string_view text) {
    const RGB c = components(text);
    return 0.2126 * c.red + 0.7152 * c.green + 0.0722 * c.blue;
}

std::string hex(double red, double green, double blue) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "#%02x%02x%02x", channelByte(red), channelByte(green), channelByte(blue));
    return buffer;
}

}  // namespace tavrin::HexColor
