#include "TavrinCore/Capture/ResolvedCapture.h"

#include <algorithm>

#include "TavrinCore/Capture/CaptureError.h"

namespace tavrin {

namespace {

const CaptureDisplay& findDisplay(const ShareableContent& content, std::uint32_t id) {
    for (const CaptureDisplay& display : content.displays) {
        if (display.id == id) {
            return display;
        }
    }
    throw CaptureError(CaptureError::Case::displayNotFound);
}

bool contains(const std::vector<std::string>& list, const std::string& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

const std::vector<std::string>& ResolvedCapture::systemHelperIDs() {
    static const std::vector<std::string> ids{"Xdg-desktop-portal-gtk", "Notification-daemon",
                                              "Polkit-gnome-authentication-agent-1"};
    return ids;
}

std::vector<std::uint32_t> ResolvedCapture::displayHiddenWindows(const ShareableContent& content,
                                                                 const CaptureExclusions& exclusions,
                                                                 std::int32_t ownPID) {
    std::vector<std::uint32_t> hidden;
    for (const CaptureWindow& window : content.windows) {
        const bool chosen = exclusions.ownApp ? window.pid == ownPID
                                              : std::find(exclusions.windowIDs.begin(), exclusions.windowIDs.end(),
                                                          window.id) != exclusions.windowIDs.end();
        if (chosen) {
            hidden.push_back(window.id);
        }
    }
    if (exclusions.hideDesktopIcons) {
        for (const CaptureWindow& window : content.windows) {
            if (window.isDesktop && std::find(hidden.begin(), hidden.end(), window.id) == hidden.end()) {
                hidden.push_back(window.id);
            }
        }
    }
    return hidden;
}

std::vector<std::int32_t> ResolvedCapture::appsIncluded(const std::vector<std::pair<std::string, std::int32_t>>& apps,
                                                        const std::vector<std::string>& bundleIDs,
                                                        std::int32_t ownPID) {
    const bool anyWanted =
        std::any_of(apps.begin(), apps.end(), [&](const auto& app) { return contains(bundleIDs, app.first); });
    std::vector<std::int32_t> included;
    if (!anyWanted) {
        return included;
    }
    for (const auto& [id, pid] : apps) {
        const bool wanted = contains(bundleIDs, id);
        if (!wanted && !contains(systemHelperIDs(), id)) {
            continue;
        }
        if (pid == ownPID && !wanted) {
            continue;
        }
        included.push_back(pid);
    }
    return included;
}

std::vector<std::uint32_t> ResolvedCapture::appsExceptedWindows(
    const std::vector<std::pair<std::uint32_t, std::int32_t>>& windows, const std::set<std::int32_t>& included,
    const std::vector<std::uint32_t>& hidden) {
    std::vector<std::uint32_t> excepted;
    for (const auto& [id, pid] : windows) {
        if (included.contains(pid) && std::find(hidden.begin(), hidden.end(), id) != hidden.end()) {
            excepted.push_back(id);
        }
    }
    return excepted;
}

AppsSelection ResolvedCapture::appsSelectionOf(const std::vector<CaptureWindow>& windows,
                                               const std::vector<std::string>& bundleIDs,
                                               const std::vector<std::uint32_t>& hidden, std::int32_t ownPID) {
    // One pair per process, in the order its first window comes.
    std::vector<std::pair<std::string, std::int32_t>> apps;
    std::vector<std::pair<std::uint32_t, std::int32_t>> owned;
    for (const CaptureWindow& window : windows) {
        if (!window.pid) {
            continue;
        }
        owned.emplace_back(window.id, *window.pid);
        if (std::none_of(apps.begin(), apps.end(), [&](const auto& app) { return app.second == *window.pid; })) {
            apps.emplace_back(window.appID, *window.pid);
        }
    }
    AppsSelection selection;
    for (std::int32_t pid : appsIncluded(apps, bundleIDs, ownPID)) {
        selection.pids.insert(pid);
    }
    for (std::uint32_t id : appsExceptedWindows(owned, selection.pids, hidden)) {
        selection.exceptedWindowIDs.insert(id);
    }
    return selection;
}

bool ResolvedCapture::appsFilterNeedsUpdate(const AppsSelection& current, const AppsSelection& latest) {
    return !latest.pids.empty() && latest != current;
}

ResolvedCapture ResolvedCapture::resolve(const CaptureTarget& target, const ShareableContent& content,
                                         const CaptureExclusions& exclusions, double minimumAreaSide,
                                         std::int32_t ownPID) {
    ResolvedCapture resolved;
    switch (target.kind) {
        case CaptureTarget::Kind::display: {
            const CaptureDisplay& display = findDisplay(content, target.displayID);
            resolved.bounds = display.frame;
            resolved.displayID = display.id;
            resolved.hiddenWindowIDs = displayHiddenWindows(content, exclusions, ownPID);
            return resolved;
        }
        case CaptureTarget::Kind::window: {
            const auto window = std::find_if(content.windows.begin(), content.windows.end(),
                                             [&](const CaptureWindow& w) { return w.id == target.windowID; });
            if (window == content.windows.end()) {
                throw CaptureError(CaptureError::Case::windowNotFound);
            }
            resolved.bounds = window->frame;
            resolved.windowID = window->id;
            return resolved;
        }
        case CaptureTarget::Kind::area: {
            const CaptureDisplay& display = findDisplay(content, target.displayID);
            const auto geometry = CaptureTarget::areaGeometry(target.area, display.frame, minimumAreaSide);
            if (!geometry) {
                throw CaptureError(CaptureError::Case::emptyArea);
            }
            resolved.bounds = geometry->bounds;
            resolved.sourceRect = geometry->sourceRect;
            resolved.displayID = display.id;
            resolved.hiddenWindowIDs = displayHiddenWindows(content, exclusions, ownPID);
            return resolved;
        }
        case CaptureTarget::Kind::apps: {
            const CaptureDisplay& display = findDisplay(content, target.displayID);
            AppsSelection selection = appsSelectionOf(content.windows, target.bundleIDs, exclusions.windowIDs, ownPID);
            if (selection.pids.empty()) {
                throw CaptureError(CaptureError::Case::appsNotRunning);
            }
            // In content order.
            for (const CaptureWindow& window : content.windows) {
                if (selection.exceptedWindowIDs.contains(window.id)) {
                    resolved.hiddenWindowIDs.push_back(window.id);
                }
            }
            resolved.bounds = display.frame;
            resolved.displayID = display.id;
            resolved.appsSelection = std::move(selection);
            return resolved;
        }
        case CaptureTarget::Kind::externalDevice:
            break;
    }
    throw CaptureError(CaptureError::Case::displayNotFound);
}

}  // namespace tavrin
