#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

class QSettings;

namespace tavrin {

// The system audio a user chose to record: the audio of some applications (by bundle identifier), none, or all.
struct SystemAudioChoice {
    enum class Kind { apps, none, all };

    Kind kind = Kind::none;
    std::vector<std::string> bundleIDs;

    static SystemAudioChoice none() { return {}; }
    static SystemAudioChoice all() { return {Kind::all, {}}; }
    static SystemAudioChoice apps(std::vector<std::string> ids) { return {Kind::apps, std::move(ids)}; }

    // "none", "all", or "apps:" followed by the ids joined with ",".
    std::string stored() const;
    // "all" is all; "apps:" and the ids split at "," with empty pieces dropped is apps; anything else is none.
    static SystemAudioChoice fromStored(const std::optional<std::string>& text);

    bool operator==(const SystemAudioChoice&) const = default;
};

// The user's recording preferences, one key of the settings each.
struct RecordingSettings {
    struct Keys {
        static constexpr const char* microphoneID = "microphoneDeviceId";
        static constexpr const char* recordMicrophone = "recordMicrophone";
        static constexpr const char* cameraID = "cameraDeviceId";
        static constexpr const char* recordCamera = "recordCamera";
        static constexpr const char* captureKeystrokes = "captureKeystrokes";
        static constexpr const char* showCameraPreview = "showCameraPreview";
        static constexpr const char* maxCameraHeight = "maximumWebcamHeight";
        static constexpr const char* systemAudio = "systemAudio";
        static constexpr const char* countdownSeconds = "recordingCountdownSeconds";
        static constexpr const char* hideDesktopIcons = "hideDesktopContentWhileRecording";
        static constexpr const char* hidePrivateInfo = "recordingHidePrivateInfo";
        static constexpr const char* showTavrinWindows = "showTavrinWindowsInRecordings";
        static constexpr const char* hideDockIconWhileRecording = "hideAppDockIconWhileRecording";
        static constexpr const char* highlightRecordedArea = "recordingAreaCover";
        static constexpr const char* projectsFolder = "projectsFolder";
    };

    std::optional<std::string> microphoneID;
    bool recordMicrophone = true;
    std::optional<std::string> cameraID;
    bool recordCamera = false;
    bool captureKeystrokes = true;
    bool showCameraPreview = true;
    std::int64_t maxCameraHeight = 1080;
    SystemAudioChoice systemAudio;
    std::int64_t countdownSeconds = 0;
    bool hideDesktopIcons = false;
    bool hidePrivateInfo = false;
    bool showTavrinWindows = false;
    bool hideDockIconWhileRecording = true;
    bool highlightRecordedArea = false;

    // Values of the wrong type read as the defaults above; recordCamera, showTavrinWindows and
    // highlightRecordedArea read as the settings' own Boolean reading (false when missing).
    static RecordingSettings read(const QSettings& settings);

    bool operator==(const RecordingSettings&) const = default;
};

// The folder that receives new recordings, decided at every call: $TAVRIN_PROJECTS_DIR when the environment holds
// it, else the folder chosen in Settings ("projectsFolder"), else ~/Tavrin Projects.
std::filesystem::path recordingsFolder(const std::optional<std::string>& environmentFolder,
                                       const std::optional<std::string>& chosenFolder);
std::filesystem::path recordingsFolder(const QSettings& settings);

}  // namespace tavrin
