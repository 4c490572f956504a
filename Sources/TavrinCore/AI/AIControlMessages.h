#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "TavrinCore/AI/AIRecordTarget.h"

namespace tavrin {

// The fixed texts both ends of the AI control channel give the AI client and the person, and the small helpers
// they share.
namespace AIControlMessages {

inline constexpr std::string_view busy = "A recording is already running.";
inline constexpr std::string_view noScreenPermission =
    "Tavrin can't record the screen yet: allow it in System Settings → Privacy & Security → Screen Recording.";
inline constexpr std::string_view windowGone = "That window is gone.";
inline constexpr std::string_view displayGone = "That display is gone.";
inline constexpr std::string_view areaTooSmall = "The area must be at least 150 × 150 points.";
inline constexpr std::string_view notRecording = "No recording is running. Start one with tavrin_start_recording.";
inline constexpr std::string_view notAIRecording = "No recording started by your AI is running.";
inline constexpr std::string_view notStartedYet = "The recording hasn't started yet; try again in a moment.";
inline constexpr std::string_view endedWithoutProject =
    "The recording ended without a project (it was cancelled or failed).";
inline constexpr std::string_view demonstrationNotice =
    "Tavrin notes your clicks, keys and what they land on, for your AI. Never passwords.";
inline constexpr std::string_view notDemonstrating =
    "No demonstration is running. Start one with tavrin_start_demonstration.";
inline constexpr std::string_view demonstrating =
    "The person is showing you the task. Wait for it with tavrin_wait_for_demonstration; Tavrin doesn't act "
    "meanwhile.";
inline constexpr std::string_view approvalTimedOut =
    "The person didn't approve the script within 10 minutes; Tavrin closed its approval window. Send it again when "
    "they're ready.";
inline constexpr std::string_view guideFinished =
    "Every step of the guide is done. Take any last screenshot, then end the session.";
inline constexpr std::string_view linkCancelled = "The link export was cancelled in Tavrin. The link was deleted.";
inline constexpr std::string_view linkNotStarted =
    "Tavrin didn't start the link export: this project is already being exported.";
inline constexpr std::string_view screenshotPrefix = "tavrin-ai-screen-";

// "Tavrin didn't start: " and the reason.
std::string didntStart(std::string_view reason);
std::string linkFailed(std::string_view reason);
std::string linkExported(std::string_view url, std::string_view title, double durationMs);
std::string noRecordingWithin(double seconds);
std::string projectOpen(const std::filesystem::path& project);
std::string sessionStatus(std::string_view phase, const std::optional<std::string>& sentence,
                          std::optional<std::int64_t> nextStep, std::int64_t stepCount, bool guide);

// Why an AI's start-recording request must be refused, checked in order: busy, no permission, then the target
// against the windows and displays on screen. Absent when the recording may start.
std::optional<std::string> startRefusal(const AIRecordTarget& target, bool isBusy, bool screenAllowed,
                                        const std::set<std::uint32_t>& windowIDs,
                                        const std::set<std::uint32_t>& displayIDs);

// A duration in milliseconds as minutes, two-digit seconds and tenths ("1:05.3").
std::string durationLabel(double ms);

// The folder of the screen pictures made for the AI: the private runtime folder. Throws RuntimeDirectoryError.
std::filesystem::path screenshotFolder();
// True when the path names one of those pictures ("tavrin-ai-screen-" … ".png") directly inside the folder.
bool isScreenshotFile(const std::string& path, const std::filesystem::path& temporaryDirectory);
// Writes PNG bytes as a new picture in the folder; its path, or absent when writing failed.
std::optional<std::string> writeScreenshot(std::string_view png, const std::filesystem::path& folder);
// The bytes of a picture the application named in a reply, deleting the file; absent for any path that is not one
// of the pictures inside the folder, for a link, or when it cannot be read.
std::optional<std::string> takeScreenshot(const std::string& path, const std::filesystem::path& folder);

// True when both paths name the same file: "~" expanded, "." and ".." resolved, symbolic links followed where
// the file or its folder exists. Letter case counts.
bool samePath(const std::string& a, const std::string& b);

}  // namespace AIControlMessages

}  // namespace tavrin
