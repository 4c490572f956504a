#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tavrin {

// A part of Tavrin that a "show" step of a tutorial opens directly.
struct TavrinScreen {
    enum class Kind { settings, barMenu, onboarding, recordingBar };

    Kind kind = Kind::settings;
    std::optional<std::string> tab;  // settings: the tab, absent for the last one shown
    std::string menu;                // barMenu: "options", "camera" or "microphone"

    // The refusal of a show step's fields.
    struct Invalid {
        std::string message;
        bool operator==(const Invalid&) const = default;
    };

    static const std::vector<std::string>& names();         // settings, onboarding, recording_bar, bar_menu
    static const std::vector<std::string>& settingsTabs();  // general, recording, screenshots, shortcuts, ai, links
    static const std::vector<std::string>& barMenus();      // options, camera, microphone

    // Reads the "screen", "tab" and "menu" fields of a show step; names are compared exactly.
    static std::variant<TavrinScreen, Invalid> parse(const std::optional<std::string>& screen,
                                                     const std::optional<std::string>& tab,
                                                     const std::optional<std::string>& menu);
    // The screen's name as a show step writes it.
    std::string_view name() const;
    // The step as a summary says it: "Open Settings on the AI tab".
    std::string described() const;
    // True for Tavrin's own bundle id and those of its sub-bundles.
    static bool isTavrin(std::string_view bundleID);

    bool operator==(const TavrinScreen&) const = default;
};

}  // namespace tavrin
