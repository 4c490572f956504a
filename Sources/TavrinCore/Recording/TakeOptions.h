#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "TavrinCore/Capture/CaptureTarget.h"
#include "TavrinCore/Capture/ScreenRecorderOptions.h"
#include "TavrinCore/AI/Tutorial/AIInputOverride.h"
#include "TavrinCore/Recording/RecordingSettings.h"

namespace tavrin {

// A running application as the take's rules see it.
struct RunningApp {
    std::int32_t pid = 0;
    // Empty for an application without one.
    std::string bundleID;
    std::string name;

    bool operator==(const RunningApp&) const = default;
};

// Tavrin's own windows that a take may have to keep out of its picture, each when it exists.
struct OwnWindows {
    std::optional<std::uint32_t> cover;
    std::optional<std::uint32_t> widget;
    std::optional<std::uint32_t> prompter;
    // Only when it is shown.
    std::optional<std::uint32_t> aiBadge;
};

// What the platform allows and offers for a take's inputs at its start.
struct TakeInputs {
    // The microphone and camera the take would record (from the settings, the override and the devices); the
    // id is absent for the system's default device.
    struct Device {
        std::optional<std::string> id;
        bool operator==(const Device&) const = default;
    };
    std::optional<Device> microphone;
    bool microphoneAuthorized = false;
    std::optional<Device> camera;
    bool cameraAuthorized = false;
    bool accessibilityAuthorized = false;
    std::vector<RunningApp> runningApps;
    OwnWindows ownWindows;
};

namespace TakeOptions {

// The input a take would record: none when recording it is off (the override's choice first, then the
// setting); the device whose id was chosen while it is there, else the system's default (the first device
// listed); none when there is no device at all.
std::optional<TakeInputs::Device> chosenDevice(std::optional<bool> overrideOn, bool settingOn,
                                               const std::optional<std::string>& chosenID,
                                               const std::vector<std::string>& deviceIDs);

// The system audio of the choice: the process ids of the running applications whose bundle id is chosen, in the
// order they run; none when no chosen application runs.
SystemAudio systemAudio(const SystemAudioChoice& choice, const std::vector<RunningApp>& runningApps);

// Whether Tavrin's own windows are in the picture: the override's choice, else the setting.
bool includesOwnWindows(const AIInputOverride& override, const RecordingSettings& settings);

// The recorder's options of a take of the target under the name.
ScreenRecorderOptions options(const CaptureTarget& target, const std::string& name, const RecordingSettings& settings,
                              const AIInputOverride& override, const TakeInputs& inputs);

// The name of a display take: the frontmost application's, when it is another application's and has one;
// otherwise "Display".
std::string displayName(const std::optional<RunningApp>& frontmost, std::int32_t ownPID);
// The name of a window take: its application's, or "Window".
std::string windowName(const std::string& appName);
// The name of an applications take: the name of the first listed application that runs and has one, else
// "Tutorial".
std::string appsName(const std::vector<std::string>& bundleIDs, const std::vector<RunningApp>& runningApps);

// The source of a take in analytics: "display", "window", "area", "device", "apps", or "unknown".
std::string source(const std::optional<CaptureTarget>& target);
// Seconds rounded to the nearest whole second, halves away from zero.
std::int64_t wholeSeconds(double seconds);

}  // namespace TakeOptions

}  // namespace tavrin
