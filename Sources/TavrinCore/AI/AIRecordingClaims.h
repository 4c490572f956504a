#pragma once

#include <filesystem>
#include <optional>

#include "TavrinCore/Foundation/UUID.h"

namespace tavrin {

// How a recording ended, as the recording coordinator reports it; aiToken is the token an AI started it with.
struct AIRecordingEvent {
    enum class Kind { finished, endedWithoutProject };

    Kind kind = Kind::finished;
    std::filesystem::path project;  // finished
    std::optional<UUID> aiToken;

    static AIRecordingEvent finished(std::filesystem::path project, std::optional<UUID> aiToken) {
        return {Kind::finished, std::move(project), aiToken};
    }
    static AIRecordingEvent endedWithoutProject(std::optional<UUID> aiToken) {
        return {Kind::endedWithoutProject, {}, aiToken};
    }
    bool operator==(const AIRecordingEvent&) const = default;
};

// Ties the recording the AI started last to its outcome and hands the project to exactly one waiter. Events of
// other recordings never change it. A plain value used on the main thread only.
class AIRecordingClaims {
public:
    struct Status {
        enum class Kind { finished, running, ended };
        Kind kind = Kind::running;
        std::filesystem::path project;  // finished
        bool operator==(const Status&) const = default;
    };

    // The answer of beginWait().
    struct WaitStart {
        enum class Kind { ready, wait, ended, none };
        Kind kind = Kind::none;
        std::filesystem::path project;  // ready
        UUID token;                     // wait
        bool operator==(const WaitStart&) const = default;
    };

    // The answer of poll().
    struct Poll {
        enum class Kind { ready, ended, waiting };
        Kind kind = Kind::waiting;
        std::filesystem::path project;  // ready
        bool operator==(const Poll&) const = default;
    };

    bool isAIRecordingRunning() const;
    // A new AI recording replaces whatever was claimed before.
    void aiStarted(UUID token);
    void handle(const AIRecordingEvent& event);
    WaitStart beginWait();
    Poll poll(UUID token);
    // Gives up the claim when it holds this token.
    void claim(UUID token);

    bool operator==(const AIRecordingClaims&) const = default;

private:
    std::optional<UUID> token_;
    Status status_;
};

}  // namespace tavrin
