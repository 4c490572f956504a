#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tavrin {

// The limits that keep a take safe and the sentences that tell the user why a take stopped or did not start.
namespace RecordingSafety {

// One safety tick every this many milliseconds while a take has begun.
constexpr int tickIntervalMs = 5000;
// A vanished display stops the take only when it is still gone after this long.
constexpr int displayRecheckMs = 2000;

// The recorder checkpoints its metadata on ticks 1, 4, 7, ...
constexpr bool isCheckpointTick(std::int64_t tick) { return tick % 3 == 1; }
// A capture begins when the free space is unknown or at least DiskSpace::minimumToStart.
bool hasRoomToStart(std::optional<std::int64_t> freeBytes);
// An active take stops when the free space is known and below DiskSpace::minimumWhileRecording.
bool mustStopForDisk(std::optional<std::int64_t> freeBytes);

std::string diskFullReason(std::int64_t freeBytes);
std::string diskTooFullToStart(std::int64_t freeBytes);
std::string deviceGoneReason(const std::optional<std::string>& deviceName);
std::string captureEndedReason(const std::string& error);
// What the user reads after a stop with a reason.
std::string stoppedWithReason(const std::string& reason);

inline constexpr const char* displayGoneReason =
    "Tavrin stopped recording because the display you were recording was disconnected.";

}  // namespace RecordingSafety

// The texts of the coordinator's alerts.
namespace RecordingTexts {

inline constexpr const char* stoppedTitle = "Recording stopped";
inline constexpr const char* failedTitle = "Recording failed";
inline constexpr const char* couldNotStart = "Couldn’t start recording";
inline constexpr const char* deleteTitle = "Delete this recording?";
inline constexpr const char* deleteMessage = "What you’ve recorded so far will be deleted.";
inline constexpr const char* deleteButton = "Delete Recording";
inline constexpr const char* keepButton = "Keep Recording";
inline constexpr const char* allowMessage = "Allow Tavrin in System Settings › Privacy & Security, then try again.";
inline constexpr const char* openSettingsButton = "Open System Settings";
inline constexpr const char* closeButton = "Close";
inline constexpr const char* cancelButton = "Cancel";
inline constexpr const char* screenRefused = "Tavrin can’t record your screen";
inline constexpr const char* deviceCameraRefused = "Tavrin can’t use your camera";
// "Tavrin can’t use your microphone" or "... webcam".
std::string inputRefused(bool microphone);

}  // namespace RecordingTexts

}  // namespace tavrin
