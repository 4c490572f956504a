#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tavrin {

// A key or shortcut of a tutorial step as written ("cmd+shift+s", "return"), read into modifiers and a key.
struct KeyCombo {
    enum Modifier : int { command = 1, shift = 2, option = 4, control = 8 };

    int modifiers = 0;
    std::string key;  // a lower-case key name or one printable ASCII character

    // The accepted key names: f1 … f20, return, enter, tab, space, escape, esc, delete, backspace, forwarddelete,
    // left, right, up, down, home, end, pageup, pagedown, plus.
    static const std::set<std::string, std::less<>>& keyNames();
    // Parts joined by "+": modifiers (cmd, command, shift, alt, opt, option, ctrl, control) then a key. Spaces and
    // tabs around each part are ignored and letter case does not matter; "cmd++" is Command with the key "plus".
    // Absent when the text is not a combination.
    static std::optional<KeyCombo> parse(std::string_view text);

    struct Pressed {
        int modifiers;
        std::uint16_t keyCode;
        bool operator==(const Pressed&) const = default;
    };
    // The modifiers and key code the combination presses (Shift added for a character that needs it); absent when
    // the key has no key code.
    std::optional<Pressed> pressed() const;

    // One synthetic key event, with the Quartz flag bits it carries.
    struct KeyStroke {
        std::uint16_t keyCode = 0;
        bool keyDown = true;
        std::uint64_t flags = 0;
        bool operator==(const KeyStroke&) const = default;
    };
    static constexpr std::uint64_t shiftFlag = 0x20000;
    static constexpr std::uint64_t controlFlag = 0x40000;
    static constexpr std::uint64_t optionFlag = 0x80000;
    static constexpr std::uint64_t commandFlag = 0x100000;
    static constexpr std::uint64_t numericPadFlag = 0x200000;
    static constexpr std::uint64_t functionFlag = 0x800000;
    // The events that press the combination: modifiers down (control, option, shift, command), the key down and
    // up, the modifiers up in reverse order. Empty when the key has no key code.
    std::vector<KeyStroke> strokes() const;

    bool operator==(const KeyCombo&) const = default;
};

}  // namespace tavrin
