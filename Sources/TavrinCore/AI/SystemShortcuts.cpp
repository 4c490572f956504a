#include "TavrinCore/AI/SystemShortcuts.h"

namespace tavrin::SystemShortcuts {

namespace {

bool matchesAny(const KeyCombo::Pressed& pressed, const std::vector<std::string>& entries) {
    for (const auto& entry : entries) {
        if (const auto combo = KeyCombo::parse(entry)) {
            if (combo->pressed() == pressed) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace

const std::vector<std::string>& system() {
    static const std::vector<std::string> entries{
        "cmd+space",     "cmd+option+space", "cmd+tab",     "cmd+shift+tab", "cmd+`",
        "ctrl+up",       "ctrl+down",        "ctrl+left",   "ctrl+right",    "ctrl+cmd+q",
        "cmd+option+esc", "cmd+shift+3",     "cmd+shift+4", "cmd+shift+5",   "cmd+shift+6",
        "f3",            "f4",               "f11",         "f12",           "cmd+option+d",
    };
    return entries;
}

const std::vector<std::string>& hiding() {
    static const std::vector<std::string> entries{"cmd+h", "cmd+option+h"};
    return entries;
}

const std::vector<std::string>& desktop() {
    static const std::vector<std::string> entries{
        "alt+tab",           "alt+shift+tab",         "alt+f2",           "cmd+alt+t",        "cmd+alt+forwarddelete",
        "cmd+alt+delete",    "cmd+alt+left",          "cmd+alt+right",    "cmd+alt+up",       "cmd+alt+down",
    };
    return entries;
}

const std::vector<std::string>& desktopHiding() {
    static const std::vector<std::string> entries{"alt+f4"};
    return entries;
}

std::optional<std::string> refusal(const KeyCombo& combo, std::string_view written, std::string_view appName) {
    const auto pressed = combo.pressed();
    if (!pressed) {
        return std::nullopt;
    }
    const bool holdsSuper = (pressed->modifiers & KeyCombo::control) != 0;
    if (matchesAny(*pressed, system()) || matchesAny(*pressed, desktop()) || holdsSuper) {
        return std::string(written) + " opens a system feature outside " + std::string(appName) +
               "; it can't be part of a tutorial script.";
    }
    if (matchesAny(*pressed, hiding()) || matchesAny(*pressed, desktopHiding())) {
        return std::string(written) + " hides " + std::string(appName) + "; it can't be part of a tutorial script.";
    }
    return std::nullopt;
}

}  // namespace tavrin::SystemShortcuts
