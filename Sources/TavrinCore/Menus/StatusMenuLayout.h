#pragma once

#include <string>
#include <variant>
#include <vector>

namespace tavrin {

enum class StatusMenuCommand {
    newRecording,
    stopRecording,
    recordDisplay,
    recordWindow,
    recordArea,
    recordDevice,
    togglePrompter,
    captureDisplay,
    captureWindow,
    captureArea,
    captureDevice,
    capturePreviousArea,
    captureScrolling,
    captureText,
    openFromClipboard,
    openProject,
    openLastProject,
    settings,
    sendFeedback,
    quit,
};

struct StatusMenuRow {
    struct Separator {
        bool operator==(const Separator&) const = default;
    };
    std::variant<StatusMenuCommand, Separator> value;

    bool operator==(const StatusMenuRow&) const = default;
};

// The rows of the status item's menu and their titles.
struct StatusMenuLayout {
    // The first row is "Stop Recording" while recording and "New Recording…" otherwise.
    static std::vector<StatusMenuRow> rows(bool recording);
    // The device commands name the device when exactly one is connected.
    static std::string title(StatusMenuCommand command, const std::vector<std::string>& devices);
};

}  // namespace tavrin
