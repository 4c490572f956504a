#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "TavrinCore/Foundation/Geometry.h"

namespace tavrin {

// What the recording coordinator shows the person and opens for them. DesktopRecordingPresenter is the
// application's; every member but writePreview runs on the main thread.
class RecordingPresenter {
public:
    struct Alert {
        std::string title;
        std::string message;
        // The first is the default; one "OK" when empty.
        std::vector<std::string> buttons;
        bool operator==(const Alert&) const = default;
    };

    virtual ~RecordingPresenter() = default;

    // Brings the application forward and shows the alert modally; gives the index of the button chosen.
    virtual int alert(const Alert& alert) = 0;
    // "Purr" after a saved take, "beep" for a refused start.
    virtual void playSound(const std::string& name) = 0;
    // Opens a finished project in an editor window.
    virtual void openProject(const std::filesystem::path& package) = 0;
    // Whether a finished take shows as a quick-access card instead of an editor window.
    virtual bool prefersRecordingCards() const = 0;
    // Brings the card of the package forward, or makes one; false when no card can be made.
    virtual bool showRecordingCard(const std::filesystem::path& package) = 0;
    // Writes the package's preview image. Runs on a worker thread; throws what went wrong.
    virtual void writePreview(const std::filesystem::path& package) = 0;
};

}  // namespace tavrin
