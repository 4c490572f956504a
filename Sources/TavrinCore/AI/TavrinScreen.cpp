#include "TavrinCore/AI/TavrinScreen.h"

#include <algorithm>

namespace tavrin {

namespace {

std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const auto& name : names) {
        if (!text.empty()) {
            text += ", ";
        }
        text += name;
    }
    return text;
}

bool contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

const std::vector<std::string>& TavrinScreen::names() {
    static const std::vector<std::string> list{"settings", "onboarding", "recording_bar", "bar_menu"};
    return list;
}

const std::vector<std::string>& TavrinScreen::settingsTabs() {
    static const std::vector<std::string> list{"general", "recording", "screenshots", "shortcuts", "ai", "links"};
    return list;
}

const std::vector<std::string>& TavrinScreen::barMenus() {
    static const std::vector<std::string> list{"options", "camera", "microphone"};
    return list;
}

std::variant<TavrinScreen, TavrinScreen::Invalid> TavrinScreen::parse(const std::optional<std::string>& screen,
                                                                      const std::optional<std::string>& tab,
                                                                      const std::optional<std::string>& menu) {
    const Invalid needsScreen{"A show step needs a screen: " + joined(names()) + "."};
    if (!screen) {
        return needsScreen;
    }
    if (*screen == "settings") {
        if (!tab || contains(settingsTabs(), *tab)) {
            return TavrinScreen{Kind::settings, tab, {}};
        }
        return Invalid{"A show step's tab must be one of " + joined(settingsTabs()) + "."};
    }
    if (*screen == "onboarding") {
        return TavrinScreen{Kind::onboarding, std::nullopt, {}};
    }
    if (*screen == "recording_bar") {
        return TavrinScreen{Kind::recordingBar, std::nullopt, {}};
    }
    if (*screen == "bar_menu") {
        if (menu && contains(barMenus(), *menu)) {
            return TavrinScreen{Kind::barMenu, std::nullopt, *menu};
        }
        return Invalid{"A bar_menu show step needs a menu: " + joined(barMenus()) + "."};
    }
    return needsScreen;
}

std::string_view TavrinScreen::name() const {
    switch (kind) {
    case Kind::settings: return "settings";
    case Kind::barMenu: return "bar_menu";
    case Kind::onboarding: return "onboarding";
    case Kind::recordingBar: return "recording_bar";
    }
    return "settings";
}

std::string TavrinScreen::described() const {
    const auto capitalised = [](std::string word) {
        if (!word.empty() && word[0] >= 'a' && word[0] <= 'z') {
            word[0] = static_cast<char>(word[0] - 'a' + 'A');
        }
        return word;
    };
    switch (kind) {
    case Kind::settings:
        if (!tab) {
            return "Open Settings";
        }
        return "Open Settings on the " + (*tab == "ai" ? std::string("AI") : capitalised(*tab)) + " tab";
    case Kind::barMenu: return "Open the recording bar's " + capitalised(menu) + " menu";
    case Kind::onboarding: return "Open the welcome window";
    case Kind::recordingBar: return "Open the recording bar";
    }
    return {};
}

bool TavrinScreen::isTavrin(std::string_view bundleID) {
    return bundleID == "app.tavrin.mac" || bundleID.starts_with("app.tavrin.mac.");
}

}  // namespace tavrin
