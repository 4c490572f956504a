#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "TavrinCore/Capture/CaptureTarget.h"

namespace tavrin {

// The system audio a take records: none, all of it, or that of chosen applications (by process identifier).
struct SystemAudio {
    enum class Kind { none, all, apps };

    Kind kind = Kind::none;
    std::vector<std::int32_t> processIDs;

    static SystemAudio none() { return {}; }
    static SystemAudio all() { return {Kind::all, {}}; }
    static SystemAudio apps(std::vector<std::int32_t> processIDs) { return {Kind::apps, std::move(processIDs)}; }

    bool operator==(const SystemAudio&) const = default;
};

// The choices of one take, with the defaults the recording coordinator starts from.
struct ScreenRecorderOptions {
    explicit ScreenRecorderOptions(CaptureTarget target) : target(std::move(target)) {}

    CaptureTarget target;
    // The first part of the package name; "Recording" when absent.
    std::optional<std::string> projectName;
    bool captureMicrophone = true;
    // Absent: the system's default input.
    std::optional<std::string> microphoneDeviceID;
    SystemAudio systemAudio;
    bool excludeDesktopIcons = false;
    // Whether Tavrin's own windows are in the picture; those listed below stay out even then.
    bool includeOwnWindows = false;
    std::vector<std::uint32_t> hiddenOwnWindowIDs;
    // Absent: no camera.
    std::optional<std::string> cameraDeviceID;
    std::int64_t maxCameraHeight = 1080;
    bool captureKeystrokes = false;
    // Frames per second of the display channel: 1 ... 2^31 − 1.
    std::int64_t fps = 60;
    // Handed to the project document when the take is stopped.
    bool hidesPrivateInfo = false;

    bool operator==(const ScreenRecorderOptions&) const = default;
};

}  // namespace tavrin
