#include <QDBusConnection>
#include <QScreen>

#include <chrono>
#include <map>

#include "Tavrin/Recording/RecordingCoordinator.h"
#include "TavrinCore/Capture/LinuxCaptureBackend.h"
#include "TavrinCore/Diagnostics/SessionMarker.h"

namespace tavrin {

RecordingServices RecordingServices::live() {
    auto backend = std::make_shared<LinuxCaptureBackend>();
    RecordingServices services;
    services.makeRecorder = [backend] { return std::make_unique<ScreenRecorder>(*backend); };
    services.permissions = PermissionSystem::live();
    services.screens = [] {
        std::vector<AIStartRules::Screen> screens;
        for (QScreen* screen : ScreenSpace::screens()) {
            screens.push_back({ScreenSpace::displayID(screen), ScreenSpace::globalFrame(screen)});
        }
        return screens;
    };
    services.onlineDisplays = [backend] {
        std::vector<std::uint32_t> ids;
        try {
            for (const CaptureDisplay& display : backend->shareableContent().displays) {
                ids.push_back(display.id);
            }
        } catch (const std::exception&) {
            // No display server: nothing is online.
        }
        return ids;
    };
    services.windows = [](bool includingOwn) { return CapturableWindows::onScreen(includingOwn); };
    // The application of the front-most window.
    services.frontmostApp = []() -> std::optional<RunningApp> {
        const std::vector<CapturableWindow> windows = CapturableWindows::onScreen(true);
        if (windows.empty()) {
            return std::nullopt;
        }
        return RunningApp{windows.front().pid, windows.front().appName, windows.front().appName};
    };
    // An application is a process with windows, named by its windows' class.
    services.runningApps = [backend] {
        std::vector<RunningApp> apps;
        std::map<std::int32_t, bool> seen;
        try {
            for (const CaptureWindow& window : backend->shareableContent().windows) {
                if (window.pid && !seen[*window.pid]) {
                    seen[*window.pid] = true;
                    apps.push_back({*window.pid, window.appID, window.appID});
                }
            }
        } catch (const std::exception&) {
            // No display server: no applications.
        }
        return apps;
    };
    services.microphones = [] { return CaptureDevices::microphones(); };
    services.cameras = [] { return CaptureDevices::cameras(); };
    services.markRecording = [](const std::optional<std::filesystem::path>& package) {
        SessionMarker::shared().setRecording(package);
    };
    services.systemBus = [] { return QDBusConnection::systemBus(); };
    services.nowMs = [] {
        return std::chrono::duration<double, std::milli>(std::chrono::system_clock::now().time_since_epoch()).count();
    };
    return services;
}

}  // namespace tavrin
