#pragma once

#include <optional>
#include <string_view>

namespace tavrin {

// Where the take of the recording coordinator stands.
enum class RecordingPhase { idle, countdown, recording, paused, finishing };

// The capture mode chosen in the recording bar.
enum class RecordingMode { display, window, area, device };

namespace RecordingPhases {

// "display", "window", "area", "device".
std::string_view rawValue(RecordingMode mode);
std::optional<RecordingMode> modeFromRawValue(std::string_view text);

// A take is active while it records or is paused.
constexpr bool isActive(RecordingPhase phase) {
    return phase == RecordingPhase::recording || phase == RecordingPhase::paused;
}
// The take has begun: paused, or recording with its time running (the recorder has started).
constexpr bool hasStartedCapturing(RecordingPhase phase, bool segmentRunning) {
    return phase == RecordingPhase::paused || (phase == RecordingPhase::recording && segmentRunning);
}
constexpr bool canStopNow(RecordingPhase phase, bool hasRecorder) { return hasRecorder && isActive(phase); }
// Also true while a take is being saved and its recorder still exists.
constexpr bool isCapturing(RecordingPhase phase, bool hasRecorder) {
    return isActive(phase) || (phase == RecordingPhase::finishing && hasRecorder);
}

}  // namespace RecordingPhases

}  // namespace tavrin
