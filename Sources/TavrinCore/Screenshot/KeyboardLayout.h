#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tavrin {

// Stored shortcuts keep the platform-independent virtual key codes of the original keyboard events; on X11 a fixed
// table names each code's key position (XKB key names such as "AC01"), and the live keymap says what it types.
namespace KeyboardLayout {

// The XKB key name of a virtual key code; none for codes without a key position.
std::optional<std::string_view> xkbKeyName(std::int64_t keyCode);
// The text the key types with no modifier held on the X server's current layout; none without a server, for a
// code without a position, or when the key types nothing.
std::optional<std::string> typedCharacter(std::int64_t keyCode);
// A locale-independent upper-case mapping.
std::string upperCased(std::string_view text);

}  // namespace KeyboardLayout

}  // namespace tavrin
