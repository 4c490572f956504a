#include "TavrinCore/Foundation/HexColor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tavrin::HexColor {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

int hexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

// Unicode blanks around the text (no-break space, line and paragraph separators, ideographic space...).
std::size_t unicodeBlankLength(std::string_view text, std::size_t at, bool backwards) {
    static constexpr std::string_view blanks[] = {
        "\xC2\x85", "\xC2\xA0", "\xE1\x9A\x80", "\xE2\x80\x80", "\xE2\x80\x81", "\xE2\x80\x82", "\xE2\x80\x83",
        "\xE2\x80\x84", "\xE2\x80\x85", "\xE2\x80\x86", "\xE2\x80\x87", "\xE2\x80\x88", "\xE2\x80\x89", "\xE2\x80\x8A",
        "\xE2\x80\xA8", "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F", "\xE3\x80\x80"};
    for (const auto blank : blanks) {
        if (backwards ? text.substr(0, at).ends_with(blank) : text.substr(at).starts_with(blank)) {
            return blank.size();
        }
    }
    return 0;
}

std::string_view trimmed(std::string_view text) {
    std::size_t start = 0;
    while (start < text.size()) {
        if (isBlank(text[start])) {
            ++start;
        } else if (const auto length = unicodeBlankLength(text, start, false)) {
            start += length;
        } else {
            break;
        }
    }
    std::size_t end = text.size();
    while (end > start) {
        if (isBlank(text[end - 1])) {
            --end;
        } else if (const auto length = unicodeBlankLength(text.substr(0, end), end, true)) {
            end -= length;
        } else {
            break;
        }
    }
    return text.substr(start, end - start);
}

int channelByte(double c) {
    if (!(c > 0)) {
        return 0;
    }
    return static_cast<int>(std::round(std::min(c, 1.0) * 255.0));
}

}  // namespace

std::optional<std::string> normalized(std::string_view text) {
    std::string digits(trimmed(text));
    std::transform(digits.begin(), digits.end(), digits.begin(),
                   [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; });
    if (!digits.empty() && digits.front() == '#') {
        digits.erase(0, 1);
    }
    if (digits.size() != 3 && digits.size() != 6) {
        return std::nullopt;
    }
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return hexDigit(c) >= 0; })) {
        return std::nullopt;
    }
    if (digits.size() == 3) {
        digits = {digits[0], digits[0], digits[1], digits[1], digits[2], digits[2]};
    }
    return "#" + digits;
}

RGB components(std::string_view text) {
    const auto canonical = normalized(text);
    if (!canonical) {
        return {};
    }
    unsigned value = 0;
    for (std::size_t i = 1; i < canonical->size(); ++i) {
        value = (value << 4) | static_cast<unsigned>(hexDigit((*canonical)[i]));
    }
    return {((value >> 16) & 255) / 255.0, ((value >> 8) & 255) / 255.0, (value & 255) / 255.0};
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
