#include "TavrinCore/DesignSystem/MotionPreference.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace tavrin::MotionPreference {

namespace {

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
        text.remove_prefix(1);
    }
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
        text.remove_suffix(1);
    }
    return text;
}

std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

}  // namespace

std::optional<bool> reduceMotionFromGtkSettings(std::string_view text) {
    std::optional<bool> result;
    bool inSettings = false;
    while (!text.empty()) {
        const auto end = text.find('\n');
        const std::string_view line = trimmed(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.empty() || line.front() == '#' || line.front() == ';') {
            continue;
        }
        if (line.front() == '[') {
            inSettings = line == "[Settings]";
            continue;
        }
        const auto equals = line.find('=');
        if (!inSettings || equals == std::string_view::npos || trimmed(line.substr(0, equals)) != "gtk-enable-animations") {
            continue;
        }
        const std::string value = lower(trimmed(line.substr(equals + 1)));
        if (value == "false" || value == "0" || value == "no" || value == "off") {
            result = true;
        } else if (value == "true" || value == "1" || value == "yes" || value == "on") {
            result = false;
        }
    }
    return result;
}

}  // namespace tavrin::MotionPreference
