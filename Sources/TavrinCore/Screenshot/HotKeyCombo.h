#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "TavrinCore/Foundation/JSONTree.h"

namespace tavrin {

struct SystemScreenshotShortcuts;

// A global shortcut: a stored virtual key code and a Carbon modifier mask. The modifiers map to keys as
// everywhere in Tavrin: command is Ctrl, control is Super, option is Alt.
struct HotKeyCombo {
    std::int64_t carbonKey = 0;
    std::int64_t carbonModifiers = 0;

    static constexpr std::int64_t command = 256;
    static constexpr std::int64_t shift = 512;
    static constexpr std::int64_t option = 2048;
    static constexpr std::int64_t control = 4096;

    // The event modifier flags the Carbon bits correspond to.
    static constexpr std::uint64_t commandFlag = 1u << 20;
    static constexpr std::uint64_t shiftFlag = 1u << 17;
    static constexpr std::uint64_t optionFlag = 1u << 19;
    static constexpr std::uint64_t controlFlag = 1u << 18;

    static std::int64_t carbonModifiersOf(std::uint64_t cocoa);
    std::uint64_t cocoaModifiers() const;
    // ⌃⌥⇧⌘ in that order, for the held modifiers.
    std::string modifierGlyphs() const;
    std::string displayString() const;

    // The special-key table's name, else the typed character in upper case, else "#" and the code.
    static std::string keyName(std::int64_t keyCode);
    static bool isFunctionKey(std::int64_t keyCode);
    static std::optional<std::string> specialName(std::int64_t keyCode);

    // From a dictionary of symbolic hot keys: "AppleSymbolicHotKeys" → id ("28", "30", "184") → "value" →
    // "parameters" [character, key code, event modifier flags]; each entry that is not of that shape gives its
    // default (⇧⌘3, ⇧⌘4, ⇧⌘5).
    static SystemScreenshotShortcuts systemScreenshotShortcuts(const JSONTree& symbolicHotKeys);
    // The desktop's screenshot shortcuts: GNOME Shell's keybindings ("screenshot", "show-screenshot-ui",
    // "screenshot-window") when its settings schema is installed, each the default when it has none we can name.
    static SystemScreenshotShortcuts desktopScreenshotShortcuts();
    // A GTK accelerator such as "<Shift><Control>4" or "<Alt>Print"; none for a key without a stored code.
    static std::optional<HotKeyCombo> fromAccelerator(std::string_view accelerator);

    // {"carbonKey": …, "carbonModifiers": …}; both members are required integers.
    JSONTree encode() const;
    static HotKeyCombo decode(const JSONTree& tree);

    bool operator==(const HotKeyCombo&) const = default;
};

// The system's own screenshot shortcuts, which the shortcut settings can take over.
struct SystemScreenshotShortcuts {
    HotKeyCombo fullScreen{20, HotKeyCombo::command + HotKeyCombo::shift};
    HotKeyCombo area{21, HotKeyCombo::command + HotKeyCombo::shift};
    HotKeyCombo window{23, HotKeyCombo::command + HotKeyCombo::shift};
    bool operator==(const SystemScreenshotShortcuts&) const = default;
};

}  // namespace tavrin
