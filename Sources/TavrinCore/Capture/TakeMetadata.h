#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "TavrinCore/Capture/TakeInputLog.h"
#include "TavrinCore/Foundation/JSONTree.h"
#include "TavrinCore/Model/RecordingMetadata.h"

namespace tavrin {

// What recording/metadata.json says of a take: its channels with their files, configuration and timing, and
// its state ("recording" at a checkpoint, "complete" at the stop). The file is rebuilt whole at every write.
struct TakeMetadata {
    struct Camera {
        std::optional<std::string> deviceID;
        double width = 0;
        double height = 0;
        double framesPerSecond = 30;
        // When the camera's first frame came, in ms after the take's time zero.
        std::optional<double> firstMs;
    };

    // The host time of the take's first accepted video frame, in ms.
    double startUptimeMs = 0;
    // The recorded rectangle in global screen points; for a device take (0, 0, pixel width, pixel height).
    Bounds bounds;
    double scale = 1;
    std::optional<std::uint32_t> displayID;
    std::vector<std::uint32_t> excludedWindowIDs;
    bool excludeDesktopIcons = false;
    // The processes whose audio is recorded, when only chosen applications are.
    std::vector<std::int32_t> includedProcessIDs;
    bool capturesKeys = false;
    std::optional<std::string> externalDeviceID;
    // Present when the camera channel was made and its size is known.
    std::optional<Camera> camera;
    bool hasMicrophone = false;
    bool hasSystemAudio = false;

    static constexpr std::string_view version = "tavrin-1";
    static constexpr std::string_view mouseMovesFileName = "mousemoves-0.json";
    static constexpr std::string_view mouseClicksFileName = "mouseclicks-0.json";
    static constexpr std::string_view keyStrokesFileName = "keystrokes-0.json";
    static constexpr std::string_view cursorsFileName = "cursors.json";
    static constexpr std::string_view changesFileName = "channel-1-external-device-video-0-changes.json";

    // The tree of metadata.json for a take ending at `endMs` (process time less all pauses), written when the
    // wall clock shows `nowUnixMs`.
    JSONTree tree(double endMs, std::string_view state, double nowUnixMs) const;
    // The orientation changes file of a device take.
    JSONTree orientationChanges(double endMs, double nowUnixMs) const;

    // Writes into the recording folder, in this order and each atomically: the mouse moves, mouse clicks,
    // keystrokes and cursor records, for a device take the changes file, and metadata.json. Throws the first
    // failure; metadata.json then keeps its previous content.
    void write(const std::filesystem::path& recordingFolder, double endMs, std::string_view state, double nowUnixMs,
               const InputLogSnapshot& logs) const;
};

}  // namespace tavrin
