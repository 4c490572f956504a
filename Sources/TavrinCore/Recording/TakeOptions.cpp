#include "TavrinCore/Recording/TakeOptions.h"

#include <algorithm>
#include <cmath>

namespace tavrin::TakeOptions {

std::optional<TakeInputs::Device> chosenDevice(std::optional<bool> overrideOn, bool settingOn,
                                               const std::optional<std::string>& chosenID,
                                               const std::vector<std::string>& deviceIDs) {
    if (!overrideOn.value_or(settingOn) || deviceIDs.empty()) {
        return std::nullopt;
    }
    if (chosenID && std::find(deviceIDs.begin(), deviceIDs.end(), *chosenID) != deviceIDs.end()) {
        return TakeInputs::Device{chosenID};
    }
    return TakeInputs::Device{deviceIDs.front()};
}

SystemAudio systemAudio(const SystemAudioChoice& choice, const std::vector<RunningApp>& runningApps) {
    switch (choice.kind) {
        case SystemAudioChoice::Kind::none:
            return SystemAudio::none();
        case SystemAudioChoice::Kind::all:
            return SystemAudio::all();
        case SystemAudioChoice::Kind::apps:
            break;
    }
    std::vector<std::int32_t> pids;
    for (const RunningApp& app : runningApps) {
        if (std::find(choice.bundleIDs.begin(), choice.bundleIDs.end(), app.bundleID) != choice.bundleIDs.end()) {
            pids.push_back(app.pid);
        }
    }
    return pids.empty() ? SystemAudio::none() : SystemAudio::apps(std::move(pids));
}

bool includesOwnWindows(const AIInputOverride& override, const RecordingSettings& settings) {
    return override.tavrinWindows.value_or(settings.showTavrinWindows);
}

ScreenRecorderOptions options(const CaptureTarget& target, const std::string& name, const RecordingSettings& settings,
                              const AIInputOverride& override, const TakeInputs& inputs) {
    ScreenRecorderOptions options(target);
    options.projectName = name;
    options.captureMicrophone = inputs.microphone && inputs.microphoneAuthorized;
    if (options.captureMicrophone) {
        options.microphoneDeviceID = inputs.microphone->id;
    }
    options.systemAudio = systemAudio(settings.systemAudio, inputs.runningApps);
    options.excludeDesktopIcons = settings.hideDesktopIcons;
    options.hidesPrivateInfo = settings.hidePrivateInfo;
    if (inputs.camera && inputs.cameraAuthorized) {
        // The camera's own id; the default camera is the first one listed, which always has one.
        options.cameraDeviceID = inputs.camera->id.value_or(std::string());
        options.maxCameraHeight = settings.maxCameraHeight;
    }
    options.captureKeystrokes = settings.captureKeystrokes &&
                                target.kind != CaptureTarget::Kind::externalDevice && inputs.accessibilityAuthorized;
    options.includeOwnWindows = includesOwnWindows(override, settings);
    if (options.includeOwnWindows) {
        const OwnWindows& own = inputs.ownWindows;
        if (own.cover) {
            options.hiddenOwnWindowIDs.push_back(*own.cover);
        }
        if (override.tavrinWindows == true && own.widget) {
            options.hiddenOwnWindowIDs.push_back(*own.widget);
        }
        if (own.prompter) {
            options.hiddenOwnWindowIDs.push_back(*own.prompter);
        }
        if (own.aiBadge) {
            options.hiddenOwnWindowIDs.push_back(*own.aiBadge);
        }
    }
    return options;
}

std::string displayName(const std::optional<RunningApp>& frontmost, std::int32_t ownPID) {
    if (frontmost && frontmost->pid != ownPID && !frontmost->name.empty()) {
        return frontmost->name;
    }
    return "Display";
}

std::string windowName(const std::string& appName) { return appName.empty() ? "Window" : appName; }

std::string appsName(const std::vector<std::string>& bundleIDs, const std::vector<RunningApp>& runningApps) {
    for (const std::string& id : bundleIDs) {
        const auto app = std::find_if(runningApps.begin(), runningApps.end(),
                                      [&](const RunningApp& running) { return running.bundleID == id; });
        if (app != runningApps.end() && !app->name.empty()) {
            return app->name;
        }
    }
    return "Tutorial";
}

std::string source(const std::optional<CaptureTarget>& target) {
    if (!target) {
        return "unknown";
    }
    switch (target->kind) {
        case CaptureTarget::Kind::display:
            return "display";
        case CaptureTarget::Kind::window:
            return "window";
        case CaptureTarget::Kind::area:
            return "area";
        case CaptureTarget::Kind::externalDevice:
            return "device";
        case CaptureTarget::Kind::apps:
            return "apps";
    }
    return "unknown";
}

std::int64_t wholeSeconds(double seconds) { return static_cast<std::int64_t>(std::round(seconds)); }

}  // namespace tavrin::TakeOptions
