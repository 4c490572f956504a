#include "TavrinCore/Recording/RecordingPhase.h"

#include <array>
#include <utility>

namespace tavrin::RecordingPhases {

namespace {

constexpr std::array<std::pair<RecordingMode, std::string_view>, 4> modeNames{{
    {RecordingMode::display, "display"},
    {RecordingMode::window, "window"},
    {RecordingMode::area, "area"},
    {RecordingMode::device, "device"},
}};

}  // namespace

std::string_view rawValue(RecordingMode mode) {
    for (const auto& [value, name] : modeNames) {
        if (value == mode) {
            return name;
        }
    }
    return "display";
}

std::optional<RecordingMode> modeFromRawValue(std::string_view text) {
    for (const auto& [value, name] : modeNames) {
        if (name == text) {
            return value;
        }
    }
    return std::nullopt;
}

}  // namespace tavrin::RecordingPhases
