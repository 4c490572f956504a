#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "TavrinCore/AI/StepFix.h"
#include "TavrinCore/AI/TutorialScript.h"
#include "TavrinCore/Foundation/TavrinError.h"
#include "TavrinCore/Foundation/UUID.h"

namespace tavrin {

// The rule book of one AI-run tutorial: approval, the take or guide, which step may run next, and why it stopped.
// Every request of the agent is put to the session first; it either changes state or answers with the sentence the
// agent reads. A plain value: it never touches the screen, the recorder or the network.
struct TutorialSession {
    // Why a session stopped early.
    struct StopReason {
        enum class Kind { foreignInput, frontAppChanged, unexpectedWindow, stepFailed, escapePressed, recordingEnded, aiEnded };

        Kind kind = Kind::aiEnded;
        std::string text;   // foreignInput: what the person did; frontAppChanged, unexpectedWindow: the app; stepFailed
        std::string title;  // unexpectedWindow: the window's title

        static StopReason foreignInput(std::string what) { return {Kind::foreignInput, std::move(what), {}}; }
        static StopReason frontAppChanged(std::string app) { return {Kind::frontAppChanged, std::move(app), {}}; }
        static StopReason unexpectedWindow(std::string app, std::string title) {
            return {Kind::unexpectedWindow, std::move(app), std::move(title)};
        }
        static StopReason stepFailed(std::string message) { return {Kind::stepFailed, std::move(message), {}}; }
        static StopReason escapePressed() { return {Kind::escapePressed, {}, {}}; }
        static StopReason recordingEnded() { return {Kind::recordingEnded, {}, {}}; }
        static StopReason aiEnded() { return {Kind::aiEnded, {}, {}}; }

        // The lower-case part of a sentence that names the cause.
        std::string clause() const;
        // "Stopped: " and the clause.
        std::string sentence() const;
        // Names the guide or take and the step number (atStep + 1) of `of` when a step is given.
        std::string sentence(std::optional<std::int64_t> atStep, std::size_t of, bool duringTake, bool guide) const;
        // As above, or the countdown form that says nothing was recorded.
        std::string sentence(std::optional<std::int64_t> atStep, std::size_t of, bool duringTake, bool duringCountdown,
                             bool guide) const;

        bool operator==(const StopReason&) const = default;
    };

    struct Phase {
        enum class Kind { awaitingApproval, approved, declined, recording, stopped, finished };

        Kind kind = Kind::awaitingApproval;
        std::int64_t next = 0;              // recording: the step that may be requested next
        StopReason reason;                  // stopped
        std::optional<std::int64_t> atStep;  // stopped: the step that was next, absent outside recording
        bool duringTake = false;            // stopped: stopped while recording

        static Phase awaitingApproval() { return {}; }
        static Phase approved() { return {Kind::approved}; }
        static Phase declined() { return {Kind::declined}; }
        static Phase recording(std::int64_t next) { return {Kind::recording, next}; }
        static Phase stopped(StopReason reason, std::optional<std::int64_t> atStep, bool duringTake) {
            return {Kind::stopped, 0, std::move(reason), atStep, duringTake};
        }
        static Phase finished() { return {Kind::finished}; }

        bool operator==(const Phase&) const = default;
    };

    // The answer to a step request.
    struct Authorization {
        enum class Kind { perform, skipped, refuse };

        Kind kind = Kind::refuse;
        TutorialStep step;    // perform, skipped
        std::string message;  // refuse

        static Authorization perform(TutorialStep step) { return {Kind::perform, std::move(step), {}}; }
        static Authorization skipped(TutorialStep step) { return {Kind::skipped, std::move(step), {}}; }
        static Authorization refuse(std::string message) { return {Kind::refuse, {}, std::move(message)}; }

        bool operator==(const Authorization&) const = default;
    };

    // A request the session turns down; what() is the sentence for the agent.
    class Refused : public TavrinError {
    public:
        using TavrinError::TavrinError;
    };

    static constexpr std::string_view guideEnded = "The guide has ended; send the script again to start a new one.";

    UUID id;
    TutorialScript script;
    Phase phase;
    std::vector<TutorialStep> performedSteps;
    std::set<std::string, std::less<>> allowedBundleIDs;
    std::set<std::string, std::less<>> approvedRealActions;
    std::set<std::string, std::less<>> performedRealActions;
    bool countingDown = false;
    bool stoppedInCountdown = false;
    bool hasEnded = false;

    // Validates the script (TutorialScript::Invalid passes through) and waits for approval.
    TutorialSession(UUID id, TutorialScript script);

    void approve();
    void decline();
    // A new script before the session runs; it needs approval again. Throws Refused or TutorialScript::Invalid.
    void replaceScript(TutorialScript script);

    // Throw Refused when the session can't start or shoot now.
    void beginTake();
    void beginGuide();
    void checkCanShoot() const;
    void takeCountdownBegan();
    void takeCaptureStarted();

    // Decides a request for the step at a 0-based index, with an optional change to it, and records the decision.
    Authorization authorize(std::int64_t stepIndex, const std::optional<StepFix>& fix);
    // The same decision, leaving the session unchanged.
    Authorization preview(std::int64_t stepIndex, const std::optional<StepFix>& fix) const;
    // The step handed out has finished; ignored for a step that isn't running.
    void completed(std::int64_t stepIndex);
    // The step handed out didn't finish and may be requested again. Throws Refused.
    void release(std::int64_t stepIndex, bool interruptedBeforeInput);

    void stop(const StopReason& reason);
    void end();

    bool isGuide() const { return script.output == TutorialOutput::screenshots; }
    bool isActive() const { return phase.kind == Phase::Kind::recording; }
    // Whether the person's input must be watched.
    bool isGuarded() const;
    // The app the session is in now.
    const std::string& currentAppBundleID() const;
    // The script as really performed: fixes applied, skipped steps left out.
    TutorialScript performedScript() const;
    // Empty unless stopped.
    std::string stoppedSentence() const;
    // The step handed out and not yet completed or released.
    std::optional<std::int64_t> stepInFlight() const { return inFlight_; }

    // Whether the step's app must be brought to the front before the action.
    static bool needsRefocus(const std::optional<std::string>& frontBundleID, const std::string& stepAppBundleID,
                             const TutorialAction& action);
    // The refusal of typing into a password prompt or a secure field; absent when typing may go ahead.
    static std::optional<std::string> typingRefusal(const std::optional<std::string>& frontBundleID,
                                                    const std::optional<std::string>& stepAppBundleID,
                                                    bool secureInput);

    bool operator==(const TutorialSession&) const = default;

private:
    void begin(bool guide);
    void takeScript(TutorialScript script);
    // The refusal of a step request outside recording, or of a request that breaks the rules; absent when allowed.
    std::optional<std::string> phaseRefusal() const;

    std::optional<std::int64_t> inFlight_;
};

}  // namespace tavrin
