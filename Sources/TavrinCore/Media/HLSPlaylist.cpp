#include "TavrinCore/Media/HLSPlaylist.h"

namespace tavrin::HLSPlaylist {

namespace {

constexpr std::string_view mapTag = "#EXT-X-MAP:";
constexpr std::string_view uriOpening = "URI=\"";

// The length of the line break at the position, 0 when there is none.
std::size_t lineBreakAt(std::string_view text, std::size_t i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\r') {
        return i + 1 < text.size() && text[i + 1] == '\n' ? 2 : 1;
    }
    if (c == '\n' || c == '\v' || c == '\f') {
        return 1;
    }
    if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x85) {
        return 2;
    }
    if (c == 0xE2 && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80 &&
        (static_cast<unsigned char>(text[i + 2]) == 0xA8 || static_cast<unsigned char>(text[i + 2]) == 0xA9)) {
        return 3;
    }
    return 0;
}

// The length of a space separator or tab at the position, 0 when there is none.
std::size_t spaceAt(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return k < text.size() ? static_cast<unsigned char>(text[k]) : 0u; };
    const unsigned c = byte(i);
    if (c == ' ' || c == '\t') {
        return 1;
    }
    if (c == 0xC2 && byte(i + 1) == 0xA0) {
        return 2;
    }
    if (c == 0xE1 && byte(i + 1) == 0x9A && byte(i + 2) == 0x80) {
        return 3;
    }
    if (c == 0xE2 && byte(i + 1) == 0x80 && (byte(i + 2) <= 0x8A || byte(i + 2) == 0xAF) && byte(i + 2) >= 0x80) {
        return 3;
    }
    if (c == 0xE2 && byte(i + 1) == 0x81 && byte(i + 2) == 0x9F) {
        return 3;
    }
    if (c == 0xE3 && byte(i + 1) == 0x80 && byte(i + 2) == 0x80) {
        return 3;
    }
    return 0;
}

bool isBlank(std::string_view line) {
    std::size_t i = 0;
    while (i < line.size()) {
        const std::size_t space = spaceAt(line, i);
        if (space == 0) {
            return false;
        }
        i += space;
    }
    return true;
}

}  // namespace

std::vector<std::string> segmentNames(std::string_view text) {
    std::vector<std::string> names;
    std::size_t start = 0;
    const auto take = [&](std::string_view line) {
        if (line.empty()) {
            return;
        }
        if (line.substr(0, mapTag.size()) == mapTag) {
            const std::size_t opening = line.find(uriOpening);
            if (opening != std::string_view::npos) {
                const std::size_t from = opening + uriOpening.size();
                const std::size_t closing = line.find('"', from);
                if (closing != std::string_view::npos) {
                    names.insert(names.begin(), std::string(line.substr(from, closing - from)));
                }
            }
            return;
        }
        if (line.front() == '#' || isBlank(line)) {
            return;
        }
        names.emplace_back(line);
    };
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t lineBreak = lineBreakAt(text, i);
        if (lineBreak == 0) {
            ++i;
            continue;
        }
        take(text.substr(start, i - start));
        i += lineBreak;
        start = i;
    }
    take(text.substr(start));
    return names;
}

bool isUTF8(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        std::size_t length = 0;
        std::uint32_t point = 0;
        if (c < 0x80) {
            ++i;
            continue;
        }
        if ((c & 0xE0) == 0xC0) {
            length = 2;
            point = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            length = 3;
            point = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            length = 4;
            point = c & 0x07;
        } else {
            return false;
        }
        if (i + length > bytes.size()) {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            point = (point << 6) | (next & 0x3F);
        }
        const std::uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (point < smallest[length] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) {
            return false;
        }
        i += length;
    }
    return true;
}

}  // namespace tavrin::HLSPlaylist
