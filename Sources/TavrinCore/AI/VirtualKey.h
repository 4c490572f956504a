#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace tavrin {

// Key codes of the named keys and of the characters of a US keyboard, in the virtual key-code numbering that
// tutorial scripts and demonstration notes use (a = 0, s = 1, Return = 36 and so on).
namespace VirtualKey {

inline constexpr std::uint16_t command = 55;
inline constexpr std::uint16_t shift = 56;
inline constexpr std::uint16_t option = 58;
inline constexpr std::uint16_t control = 59;
inline constexpr std::uint16_t returnKey = 36;
inline constexpr std::uint16_t tab = 48;

// Lower-case key names ("return", "esc", "f1" …) to key codes.
const std::map<std::string, std::uint16_t, std::less<>>& named();

struct CharacterKey {
    std::uint16_t code;
    bool needsShift;
    bool operator==(const CharacterKey&) const = default;
};

// The key that types one character (given as UTF-8), and whether Shift is needed; absent for characters a US
// keyboard has no key for.
std::optional<CharacterKey> codeForCharacter(std::string_view character);

// The key pressed in place of typing a line break (Return) or a tab (Tab); absent for any other character.
std::optional<std::uint16_t> typedKey(std::string_view character);
// The name of a key code ("return", "delete", "escape"), else its character on a US keyboard ("a"); absent when the
// code is neither.
std::optional<std::string> name(std::uint16_t keyCode);

}  // namespace VirtualKey

}  // namespace tavrin
