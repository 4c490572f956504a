#pragma once

#include <string>
#include <vector>

#include "TavrinCore/Picker/CapturableWindow.h"
#include "TavrinCore/Recording/TakeOptions.h"

namespace tavrin {

// The orders and titles of the recording bar's menus.
namespace BarMenuRules {

// The windows of one application name, in on-screen order.
struct WindowGroup {
    std::string appName;
    std::vector<CapturableWindow> windows;
    bool operator==(const WindowGroup&) const = default;
};

// Windows grouped by application name (processes of one name share a group), the groups sorted by name as plain
// code points, stably.
std::vector<WindowGroup> windowGroups(const std::vector<CapturableWindow>& windows);
// A window's item title inside its group: its title, or its application's name when it has none.
std::string windowTitle(const CapturableWindow& window);

// The applications whose audio may be chosen: those with a bundle id other than ours, sorted by name as plain
// code points, stably.
std::vector<RunningApp> audioApps(const std::vector<RunningApp>& running, const std::string& ownBundleID);
// The selection after choosing an application: removed when it was chosen, else added at the end.
std::vector<std::string> toggled(const std::vector<std::string>& selection, const std::string& bundleID);

// A device's title: its name, with " (default)" for the system's default device.
std::string deviceTitle(const std::string& name, bool isDefault);

}  // namespace BarMenuRules

}  // namespace tavrin
