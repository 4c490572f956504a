#include "TavrinCore/Screenshot/HotKeyCombo.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <utility>

#include <cctype>
#include <memory>

#include <gio/gio.h>

#include "TavrinCore/Screenshot/KeyboardLayout.h"

namespace tavrin {

namespace {

constexpr std::array<std::pair<std::int64_t, const char*>, 34> specialKeys{{
    {49, "Space"},   {36, "\u21A9"},  {48, "\u21E5"},  {51, "\u232B"},  {117, "\u2326"}, {53, "\u238B"},
    {123, "\u2190"}, {124, "\u2192"}, {126, "\u2191"}, {125, "\u2193"}, {115, "\u2196"}, {119, "\u2198"},
    {116, "\u21DE"}, {121, "\u21DF"}, {122, "F1"},     {120, "F2"},     {99, "F3"},      {118, "F4"},
    {96, "F5"},      {97, "F6"},      {98, "F7"},      {100, "F8"},     {101, "F9"},     {109, "F10"},
    {103, "F11"},    {111, "F12"},    {105, "F13"},    {107, "F14"},    {113, "F15"},    {106, "F16"},
    {64, "F17"},     {79, "F18"},     {80, "F19"},     {90, "F20"},
}};

std::int64_t requiredInteger(const JSONTree& tree, std::string_view key) {
    const JSONTree* member = tree.find(key);
    if (member == nullptr || member->integerIf() == nullptr) {
        throw std::runtime_error("\"" + std::string(key) + "\" is missing or not an integer");
    }
    return *member->integerIf();
}

// Key codes of the keys an accelerator names by their character on the ANSI layout.
constexpr std::string_view ansiCharacters =
    "asdfhgzxcv\x01"
    "bqweryt123465=97-80]ou[ip\nlj'k;\\,/nm.";

std::optional<HotKeyCombo> symbolicEntry(const JSONTree* table, std::string_view id) {
    const JSONTree* entry = table != nullptr ? table->find(id) : nullptr;
    const JSONTree* value = entry != nullptr && entry->isObject() ? entry->find("value") : nullptr;
    const JSONTree* parameters = value != nullptr && value->isObject() ? value->find("parameters") : nullptr;
    const auto* list = parameters != nullptr ? parameters->arrayIf() : nullptr;
    if (list == nullptr || list->size() != 3) {
        return std::nullopt;
    }
    for (const JSONTree& element : *list) {
        if (element.integerIf() == nullptr) {
            return std::nullopt;
        }
    }
    const std::int64_t flags = *(*list)[2].integerIf();
    return HotKeyCombo{*(*list)[1].integerIf(),
                       HotKeyCombo::carbonModifiersOf(static_cast<std::uint64_t>(std::max<std::int64_t>(0, flags)))};
}

std::optional<std::int64_t> keyCodeOfName(std::string_view name) {
    if (name.size() == 1) {
        const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(name.front())));
        for (std::int64_t code = 0; code < static_cast<std::int64_t>(ansiCharacters.size()); ++code) {
            if (ansiCharacters[static_cast<std::size_t>(code)] == c && KeyboardLayout::xkbKeyName(code)) {
                return code;
            }
        }
        return std::nullopt;
    }
    struct Named {
        std::string_view name;
        std::int64_t code;
    };
    // The keyboard's print key sits where the extended keyboard has F13.
    static constexpr std::array<Named, 14> named{{{"Print", 105},
                                                  {"space", 49},
                                                  {"Return", 36},
                                                  {"Tab", 48},
                                                  {"BackSpace", 51},
                                                  {"Delete", 117},
                                                  {"Escape", 53},
                                                  {"Left", 123},
                                                  {"Right", 124},
                                                  {"Up", 126},
                                                  {"Down", 125},
                                                  {"Home", 115},
                                                  {"End", 119},
                                                  {"Page_Up", 116}}};
    for (const auto& entry : named) {
        if (entry.name == name) {
            return entry.code;
        }
    }
    if (name == "Page_Down") {
        return 121;
    }
    for (const auto& [code, special] : specialKeys) {
        if (special == name) {
            return code;
        }
    }
    return std::nullopt;
}

struct GObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};

}  // namespace

std::int64_t HotKeyCombo::carbonModifiersOf(std::uint64_t cocoa) {
    std::int64_t carbon = 0;
    if ((cocoa & commandFlag) != 0) {
        carbon += command;
    }
    if ((cocoa & shiftFlag) != 0) {
        carbon += shift;
    }
    if ((cocoa & optionFlag) != 0) {
        carbon += option;
    }
    if ((cocoa & controlFlag) != 0) {
        carbon += control;
    }
    return carbon;
}

std::uint64_t HotKeyCombo::cocoaModifiers() const {
    std::uint64_t flags = 0;
    if ((carbonModifiers & command) != 0) {
        flags |= commandFlag;
    }
    if ((carbonModifiers & shift) != 0) {
        flags |= shiftFlag;
    }
    if ((carbonModifiers & option) != 0) {
        flags |= optionFlag;
    }
    if ((carbonModifiers & control) != 0) {
        flags |= controlFlag;
    }
    return flags;
}

std::string HotKeyCombo::modifierGlyphs() const {
    std::string glyphs;
    if ((carbonModifiers & control) != 0) {
        glyphs += "\u2303";
    }
    if ((carbonModifiers & option) != 0) {
        glyphs += "\u2325";
    }
    if ((carbonModifiers & shift) != 0) {
        glyphs += "\u21E7";
    }
    if ((carbonModifiers & command) != 0) {
        glyphs += "\u2318";
    }
    return glyphs;
}

std::string HotKeyCombo::displayString() const {
    return modifierGlyphs() + keyName(carbonKey);
}

std::optional<std::string> HotKeyCombo::specialName(std::int64_t keyCode) {
    for (const auto& [code, name] : specialKeys) {
        if (code == keyCode) {
            return std::string(name);
        }
    }
    return std::nullopt;
}

std::string HotKeyCombo::keyName(std::int64_t keyCode) {
    if (auto name = specialName(keyCode)) {
        return *name;
    }
    if (const auto typed = KeyboardLayout::typedCharacter(keyCode)) {
        return KeyboardLayout::upperCased(*typed);
    }
    return "#" + std::to_string(keyCode);
}

bool HotKeyCombo::isFunctionKey(std::int64_t keyCode) {
    const auto name = specialName(keyCode);
    return name && name->front() == 'F';
}

SystemScreenshotShortcuts HotKeyCombo::systemScreenshotShortcuts(const JSONTree& symbolicHotKeys) {
    const JSONTree* table = symbolicHotKeys.find("AppleSymbolicHotKeys");
    if (table != nullptr && !table->isObject()) {
        table = nullptr;
    }
    SystemScreenshotShortcuts shortcuts;
    shortcuts.fullScreen = symbolicEntry(table, "28").value_or(shortcuts.fullScreen);
    shortcuts.area = symbolicEntry(table, "30").value_or(shortcuts.area);
    shortcuts.window = symbolicEntry(table, "184").value_or(shortcuts.window);
    return shortcuts;
}

std::optional<HotKeyCombo> HotKeyCombo::fromAccelerator(std::string_view accelerator) {
    std::int64_t modifiers = 0;
    while (!accelerator.empty() && accelerator.front() == '<') {
        const auto close = accelerator.find('>');
        if (close == std::string_view::npos) {
            return std::nullopt;
        }
        std::string name(accelerator.substr(1, close - 1));
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
        if (name == "shift") {
            modifiers |= shift;
        } else if (name == "control" || name == "ctrl" || name == "primary") {
            modifiers |= command;
        } else if (name == "alt" || name == "mod1") {
            modifiers |= option;
        } else if (name == "super" || name == "meta" || name == "mod4") {
            modifiers |= control;
        } else {
            return std::nullopt;
        }
        accelerator.remove_prefix(close + 1);
    }
    const auto code = keyCodeOfName(accelerator);
    if (!code) {
        return std::nullopt;
    }
    return HotKeyCombo{*code, modifiers};
}

SystemScreenshotShortcuts HotKeyCombo::desktopScreenshotShortcuts() {
    SystemScreenshotShortcuts shortcuts;
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    if (source == nullptr) {
        return shortcuts;
    }
    GSettingsSchema* schema = g_settings_schema_source_lookup(source, "org.gnome.shell.keybindings", TRUE);
    if (schema == nullptr) {
        return shortcuts;
    }
    const auto first = [&](const char* key, HotKeyCombo fallback) {
        if (!g_settings_schema_has_key(schema, key)) {
            return fallback;
        }
        const std::unique_ptr<GSettings, GObjectUnref> settings(g_settings_new_full(schema, nullptr, nullptr));
        gchar** accelerators = g_settings_get_strv(settings.get(), key);
        std::optional<HotKeyCombo> combo;
        for (gchar** accelerator = accelerators; accelerator != nullptr && *accelerator != nullptr && !combo;
             ++accelerator) {
            combo = fromAccelerator(*accelerator);
        }
        g_strfreev(accelerators);
        return combo.value_or(fallback);
    };
    shortcuts.fullScreen = first("screenshot", shortcuts.fullScreen);
    shortcuts.area = first("show-screenshot-ui", shortcuts.area);
    shortcuts.window = first("screenshot-window", shortcuts.window);
    g_settings_schema_unref(schema);
    return shortcuts;
}

JSONTree HotKeyCombo::encode() const {
    JSONTree tree = JSONTree::object();
    tree["carbonKey"] = carbonKey;
    tree["carbonModifiers"] = carbonModifiers;
    return tree;
}

HotKeyCombo HotKeyCombo::decode(const JSONTree& tree) {
    return HotKeyCombo{requiredInteger(tree, "carbonKey"), requiredInteger(tree, "carbonModifiers")};
}

}  // namespace tavrin
