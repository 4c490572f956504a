#include "TavrinCore/Recording/BarMenuRules.h"

#include <algorithm>

namespace tavrin::BarMenuRules {

std::vector<WindowGroup> windowGroups(const std::vector<CapturableWindow>& windows) {
    std::vector<WindowGroup> groups;
    for (const CapturableWindow& window : windows) {
        const auto group = std::find_if(groups.begin(), groups.end(),
                                        [&](const WindowGroup& g) { return g.appName == window.appName; });
        if (group == groups.end()) {
            groups.push_back({window.appName, {window}});
        } else {
            group->windows.push_back(window);
        }
    }
    std::stable_sort(groups.begin(), groups.end(),
                     [](const WindowGroup& a, const WindowGroup& b) { return a.appName < b.appName; });
    return groups;
}

std::string windowTitle(const CapturableWindow& window) {
    return window.title.empty() ? window.appName : window.title;
}

std::vector<RunningApp> audioApps(const std::vector<RunningApp>& running, const std::string& ownBundleID) {
    std::vector<RunningApp> apps;
    for (const RunningApp& app : running) {
        if (!app.bundleID.empty() && app.bundleID != ownBundleID) {
            apps.push_back(app);
        }
    }
    std::stable_sort(apps.begin(), apps.end(), [](const RunningApp& a, const RunningApp& b) { return a.name < b.name; });
    return apps;
}

std::vector<std::string> toggled(const std::vector<std::string>& selection, const std::string& bundleID) {
    std::vector<std::string> result = selection;
    const auto found = std::find(result.begin(), result.end(), bundleID);
    if (found == result.end()) {
        result.push_back(bundleID);
    } else {
        result.erase(found);
    }
    return result;
}

std::string deviceTitle(const std::string& name, bool isDefault) { return isDefault ? name + " (default)" : name; }

}  // namespace tavrin::BarMenuRules
