#include "TavrinCore/AI/KeyCombo.h"

#include <array>
#include <vector>

#include "TavrinCore/AI/VirtualKey.h"

namespace tavrin {

namespace {

std::string trimmedLowercase(std::string_view part) {
    const auto first = part.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = part.find_last_not_of(" \t");
    std::string result(part.substr(first, last - first + 1));
    // Lower-cases ASCII letters only; other letters never make a valid key or modifier.
    for (auto& c : result) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return result;
}

}  // namespace

const std::set<std::string, std::less<>>& KeyCombo::keyNames() {
    static const std::set<std::string, std::less<>> names = [] {
        std::set<std::string, std::less<>> result{"return", "enter",  "tab",  "space", "escape", "esc",
                                                  "delete", "backspace", "forwarddelete", "left", "right",
                                                  "up",     "down",   "home", "end",   "pageup", "pagedown", "plus"};
        for (int i = 1; i <= 20; ++i) {
            result.insert("f" + std::to_string(i));
        }
        return result;
    }();
    return names;
}

std::optional<KeyCombo> KeyCombo::parse(std::string_view text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const auto plus = text.find('+', start);
        parts.push_back(trimmedLowercase(text.substr(start, plus == std::string_view::npos ? text.npos : plus - start)));
        if (plus == std::string_view::npos) {
            break;
        }
        start = plus + 1;
    }
    if (parts.size() > 1 && parts[parts.size() - 1].empty() && parts[parts.size() - 2].empty()) {
        parts.pop_back();
        parts.back() = "plus";
    }
    if (parts.empty() || parts.back().empty()) {
        return std::nullopt;
    }
    KeyCombo combo;
    combo.key = parts.back();
    parts.pop_back();
    for (const auto& part : parts) {
        if (part == "cmd" || part == "command") {
            combo.modifiers |= command;
        } else if (part == "shift") {
            combo.modifiers |= shift;
        } else if (part == "alt" || part == "opt" || part == "option") {
            combo.modifiers |= option;
        } else if (part == "ctrl" || part == "control") {
            combo.modifiers |= control;
        } else {
            return std::nullopt;
        }
    }
    const bool printableCharacter = combo.key.size() == 1 && combo.key[0] >= 0x21 && combo.key[0] <= 0x7e;
    if (!printableCharacter && !keyNames().contains(combo.key)) {
        return std::nullopt;
    }
    return combo;
}

std::optional<KeyCombo::Pressed> KeyCombo::pressed() const {
    if (const auto it = VirtualKey::named().find(key); it != VirtualKey::named().end()) {
        return Pressed{modifiers, it->second};
    }
    if (key == "plus") {
        return Pressed{modifiers | shift, 24};
    }
    if (const auto character = VirtualKey::codeForCharacter(key)) {
        return Pressed{modifiers | (character->needsShift ? shift : 0), character->code};
    }
    return std::nullopt;
}

std::vector<KeyCombo::KeyStroke> KeyCombo::strokes() const {
    const auto keys = pressed();
    if (!keys) {
        return {};
    }
    struct ModifierKey {
        Modifier modifier;
        std::uint16_t code;
        std::uint64_t flag;
    };
    static constexpr std::array<ModifierKey, 4> order{{{control, VirtualKey::control, controlFlag},
                                                        {option, VirtualKey::option, optionFlag},
                                                        {shift, VirtualKey::shift, shiftFlag},
                                                        {command, VirtualKey::command, commandFlag}}};
    std::vector<KeyStroke> result;
    std::vector<ModifierKey> held;
    std::uint64_t flags = 0;
    for (const auto& key : order) {
        if ((keys->modifiers & key.modifier) != 0) {
            flags |= key.flag;
            held.push_back(key);
            result.push_back({key.code, true, flags});
        }
    }
    const std::uint16_t code = keys->keyCode;
    std::uint64_t keyClass = 0;
    if (code >= 123 && code <= 126) {
        keyClass = functionFlag | numericPadFlag;
    } else if (code == 64 || code == 79 || code == 80 || code == 90 || (code >= 96 && code <= 101) || code == 103 ||
               code == 105 || code == 106 || code == 107 || code == 109 || code == 111 || code == 113 ||
               (code >= 115 && code <= 122)) {
        keyClass = functionFlag;
    }
    result.push_back({code, true, flags | keyClass});
    result.push_back({code, false, flags | keyClass});
    for (auto it = held.rbegin(); it != held.rend(); ++it) {
        flags &= ~it->flag;
        result.push_back({it->code, false, flags});
    }
    return result;
}

}  // namespace tavrin
