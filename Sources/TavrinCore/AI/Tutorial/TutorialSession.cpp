#include "TavrinCore/AI/Tutorial/TutorialSession.h"

namespace tavrin {

namespace {

// A clause that ends a sentence gets a full stop unless it already ends one.
std::string finishedClause(std::string clause) {
    if (clause.empty() || (clause.back() != '.' && clause.back() != '!' && clause.back() != '?')) {
        clause += '.';
    }
    return clause;
}

std::string stepNumber(std::int64_t index) { return std::to_string(index + 1); }

std::set<std::string, std::less<>> realActionSet(const TutorialScript& script) {
    const auto actions = script.realActions();
    return {actions.begin(), actions.end()};
}

bool indexInSteps(std::int64_t index, const TutorialScript& script) {
    return index >= 0 && static_cast<std::size_t>(index) < script.steps.size();
}

}  // namespace

// MARK: Stop reasons

std::string TutorialSession::StopReason::clause() const {
    switch (kind) {
    case Kind::foreignInput:
    case Kind::stepFailed: return text;
    case Kind::frontAppChanged: return text + " came to the front";
    case Kind::unexpectedWindow:
        return title.empty() ? text + " opened an unexpected window" : text + " opened an unexpected window: " + title;
    case Kind::escapePressed: return "you pressed Esc";
    case Kind::recordingEnded: return "the recording ended";
    case Kind::aiEnded: return "the AI ended the session";
    }
    return {};
}

std::string TutorialSession::StopReason::sentence() const { return "Stopped: " + finishedClause(clause()); }

std::string TutorialSession::StopReason::sentence(std::optional<std::int64_t> atStep, std::size_t of, bool,
                                                  bool guide) const {
    if (!atStep) {
        return guide ? "Stopped the guide: " + finishedClause(clause()) : sentence();
    }
    return std::string("Stopped the ") + (guide ? "guide" : "take") + " at step " + stepNumber(*atStep) + " of " +
           std::to_string(of) + ": " + finishedClause(clause());
}

std::string TutorialSession::StopReason::sentence(std::optional<std::int64_t> atStep, std::size_t of, bool duringTake,
                                                  bool duringCountdown, bool guide) const {
    if (duringCountdown) {
        return "Stopped during the countdown: " + finishedClause(clause()) + " Nothing was recorded.";
    }
    return sentence(atStep, of, duringTake, guide);
}

// MARK: Creation and approval

TutorialSession::TutorialSession(UUID sessionID, TutorialScript submitted) : id(sessionID) {
    TutorialScript::validate(submitted);
    takeScript(std::move(submitted));
}

void TutorialSession::takeScript(TutorialScript submitted) {
    script = std::move(submitted);
    phase = Phase::awaitingApproval();
    allowedBundleIDs = script.allowedBundleIDs();
    approvedRealActions = realActionSet(script);
    performedSteps.clear();
    performedRealActions.clear();
    inFlight_.reset();
    countingDown = false;
}

void TutorialSession::approve() {
    if (phase.kind == Phase::Kind::awaitingApproval) {
        phase = Phase::approved();
    }
}

void TutorialSession::decline() {
    if (phase.kind == Phase::Kind::awaitingApproval) {
        phase = Phase::declined();
    }
}

void TutorialSession::replaceScript(TutorialScript replacement) {
    switch (phase.kind) {
    case Phase::Kind::awaitingApproval:
    case Phase::Kind::approved:
        TutorialScript::validate(replacement);
        takeScript(std::move(replacement));
        return;
    case Phase::Kind::recording: throw Refused("Stop the session before changing the script.");
    case Phase::Kind::finished:
    case Phase::Kind::declined:
    case Phase::Kind::stopped: throw Refused("This session is over; send the script again to start a new one.");
    }
}

// MARK: Starting

void TutorialSession::begin(bool guide) {
    if (guide != isGuide()) {
        throw Refused(guide ? "This session makes a video; start it with tavrin_start_take."
                            : "This session takes screenshots; start it with tavrin_start_guide.");
    }
    switch (phase.kind) {
    case Phase::Kind::awaitingApproval: throw Refused("Nothing is approved yet.");
    case Phase::Kind::approved:
        phase = Phase::recording(0);
        inFlight_.reset();
        countingDown = false;
        return;
    case Phase::Kind::recording: throw Refused("A session is already running.");
    case Phase::Kind::finished: throw Refused("The take is finished.");
    case Phase::Kind::declined: throw Refused("The person declined this tutorial.");
    case Phase::Kind::stopped: throw Refused(stoppedSentence());
    }
}

void TutorialSession::beginTake() { begin(false); }

void TutorialSession::beginGuide() { begin(true); }

void TutorialSession::checkCanShoot() const {
    if (!isGuide()) {
        throw Refused("Screenshots are only for a guide session (output \"screenshots\").");
    }
    switch (phase.kind) {
    case Phase::Kind::awaitingApproval: throw Refused("Nothing is approved yet.");
    case Phase::Kind::approved: throw Refused("Start the guide with tavrin_start_guide first.");
    case Phase::Kind::recording: return;
    case Phase::Kind::finished:
        if (hasEnded) {
            throw Refused(std::string(guideEnded));
        }
        return;
    case Phase::Kind::declined: throw Refused("The person declined this tutorial.");
    case Phase::Kind::stopped: throw Refused(stoppedSentence());
    }
}

void TutorialSession::takeCountdownBegan() {
    if (phase.kind == Phase::Kind::approved) {
        countingDown = true;
    }
}

void TutorialSession::takeCaptureStarted() { countingDown = false; }

// MARK: Steps

std::optional<std::string> TutorialSession::phaseRefusal() const {
    switch (phase.kind) {
    case Phase::Kind::awaitingApproval: return "Nothing is approved yet.";
    case Phase::Kind::approved: return "Nothing is running: start the take first.";
    case Phase::Kind::recording: return std::nullopt;
    case Phase::Kind::finished: return "The take is finished.";
    case Phase::Kind::declined: return "The person declined this tutorial.";
    case Phase::Kind::stopped: return stoppedSentence();
    }
    return std::nullopt;
}

TutorialSession::Authorization TutorialSession::authorize(std::int64_t i, const std::optional<StepFix>& fix) {
    if (auto refusal = phaseRefusal()) {
        return Authorization::refuse(std::move(*refusal));
    }
    const std::int64_t n = phase.next;
    if (!indexInSteps(n, script)) {
        return Authorization::refuse("There are no more steps.");
    }
    if (inFlight_) {
        return Authorization::refuse(*inFlight_ == i
                                         ? "Step " + stepNumber(i) + " was already handed out and hasn't finished."
                                         : "Step " + stepNumber(*inFlight_) + " hasn't finished yet.");
    }
    if (i != n) {
        return Authorization::refuse(fix ? "Only the next step (" + stepNumber(n) + ") can be changed."
                                         : "That isn't the next step: step " + stepNumber(n) + " is next.");
    }
    const auto index = static_cast<std::size_t>(i);
    const bool changesStep = fix && fix->kind != StepFix::Kind::skip;
    const TutorialStep& candidate = changesStep ? fix->step : script.steps[index];
    if (candidate.realAction && performedRealActions.contains(*candidate.realAction)) {
        return Authorization::refuse(
            "That real action already happened in this take; stop and ask the person before doing it again.");
    }
    if (!fix) {
        inFlight_ = i;
        return Authorization::perform(script.steps[index]);
    }
    if (fix->kind == StepFix::Kind::skip) {
        phase = index + 1 >= script.steps.size() ? Phase::finished() : Phase::recording(i + 1);
        return Authorization::skipped(script.steps[index]);
    }
    if (candidate.app && !allowedBundleIDs.contains(candidate.app->bundleID)) {
        return Authorization::refuse("Step " + stepNumber(i) + " acts in " + candidate.app->name +
                                     ", which this take doesn't use; Tavrin acts only in the apps you named.");
    }
    if (candidate.realAction && !approvedRealActions.contains(*candidate.realAction)) {
        return Authorization::refuse("This change does something real the person didn't approve; stop and ask them.");
    }
    TutorialScript changed = script;
    if (fix->kind == StepFix::Kind::replace) {
        changed.steps[index] = candidate;
    } else {
        changed.steps.insert(changed.steps.begin() + i, candidate);
    }
    try {
        TutorialScript::validate(changed);
    } catch (const TutorialScript::Invalid& invalid) {
        return Authorization::refuse(invalid.message());
    }
    script = std::move(changed);
    inFlight_ = i;
    return Authorization::perform(script.steps[index]);
}

TutorialSession::Authorization TutorialSession::preview(std::int64_t stepIndex,
                                                        const std::optional<StepFix>& fix) const {
    TutorialSession copy = *this;
    return copy.authorize(stepIndex, fix);
}

void TutorialSession::completed(std::int64_t i) {
    if (inFlight_ != i || phase != Phase::recording(i) || !indexInSteps(i, script)) {
        return;
    }
    inFlight_.reset();
    const TutorialStep& step = script.steps[static_cast<std::size_t>(i)];
    performedSteps.push_back(step);
    if (step.realAction) {
        performedRealActions.insert(*step.realAction);
    }
    phase = static_cast<std::size_t>(i) + 1 >= script.steps.size() ? Phase::finished() : Phase::recording(i + 1);
}

void TutorialSession::release(std::int64_t i, bool interruptedBeforeInput) {
    if (phase.kind != Phase::Kind::recording || inFlight_ != i) {
        throw Refused("Step " + stepNumber(i) + " isn't running, so there is nothing to release.");
    }
    if (!interruptedBeforeInput && indexInSteps(i, script) && script.steps[static_cast<std::size_t>(i)].realAction) {
        throw Refused("A real action can't be retried; stop and start a new take.");
    }
    inFlight_.reset();
}

// MARK: Stopping

void TutorialSession::stop(const StopReason& reason) {
    switch (phase.kind) {
    case Phase::Kind::recording:
        phase = Phase::stopped(reason, phase.next, true);
        stoppedInCountdown = false;
        break;
    case Phase::Kind::finished:
        if (!isGuide() || hasEnded) {
            return;
        }
        [[fallthrough]];
    case Phase::Kind::awaitingApproval:
    case Phase::Kind::approved:
        phase = Phase::stopped(reason, std::nullopt, false);
        stoppedInCountdown = countingDown;
        break;
    case Phase::Kind::stopped:
    case Phase::Kind::declined: return;
    }
    countingDown = false;
    inFlight_.reset();
}

void TutorialSession::end() {
    switch (phase.kind) {
    case Phase::Kind::recording:
    case Phase::Kind::awaitingApproval:
    case Phase::Kind::approved: stop(StopReason::aiEnded()); break;
    case Phase::Kind::stopped:
    case Phase::Kind::finished:
    case Phase::Kind::declined: break;
    }
    hasEnded = true;
}

// MARK: Queries

bool TutorialSession::isGuarded() const {
    return phase.kind == Phase::Kind::recording || (phase.kind == Phase::Kind::finished && isGuide() && !hasEnded);
}

const std::string& TutorialSession::currentAppBundleID() const {
    switch (phase.kind) {
    case Phase::Kind::recording: return script.bundleIDForStep(phase.next);
    case Phase::Kind::finished: return script.bundleIDForStep(static_cast<std::int64_t>(script.steps.size()) - 1);
    default: return script.bundleIDForStep(0);
    }
}

TutorialScript TutorialSession::performedScript() const {
    TutorialScript performed = script;
    performed.steps = performedSteps;
    return performed;
}

std::string TutorialSession::stoppedSentence() const {
    if (phase.kind != Phase::Kind::stopped) {
        return {};
    }
    return phase.reason.sentence(phase.atStep, script.steps.size(), phase.duringTake, stoppedInCountdown, isGuide());
}

// MARK: Static rules

bool TutorialSession::needsRefocus(const std::optional<std::string>& frontBundleID, const std::string& stepAppBundleID,
                                   const TutorialAction& action) {
    if (action.kind == TutorialAction::Kind::wait || action.kind == TutorialAction::Kind::focusApp) {
        return false;
    }
    if (!frontBundleID) {
        return true;
    }
    return *frontBundleID != stepAppBundleID && !TutorialSystemHelpers::bundleIDs().contains(*frontBundleID);
}

std::optional<std::string> TutorialSession::typingRefusal(const std::optional<std::string>& frontBundleID,
                                                          const std::optional<std::string>& stepAppBundleID,
                                                          bool secureInput) {
    const auto isPrompt = [](const std::optional<std::string>& id) {
        return id && TutorialSystemHelpers::isPasswordPrompt(*id);
    };
    if (isPrompt(frontBundleID) || isPrompt(stepAppBundleID)) {
        return "Tavrin never types into a password prompt; leave this step to the person.";
    }
    if (secureInput) {
        return "Tavrin doesn't type while a password field is focused; leave this step to the person.";
    }
    return std::nullopt;
}

}  // namespace tavrin
