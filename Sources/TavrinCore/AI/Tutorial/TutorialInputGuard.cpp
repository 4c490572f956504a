#include "TavrinCore/AI/Tutorial/TutorialInputGuard.h"

#include <cmath>

#include "TavrinCore/AI/TextRules.h"

namespace tavrin {

std::optional<TutorialSession::StopReason> TutorialInputGuard::check(const Input& input, std::int64_t sourceUserData,
                                                                     std::int64_t ownTag, double at) {
    using StopReason = TutorialSession::StopReason;
    if (sourceUserData == ownTag) {
        return std::nullopt;
    }
    if (input.kind == Input::Kind::keyDown && input.keyCode == escapeKeyCode) {
        return StopReason::escapePressed();
    }
    if (startedAt && at - *startedAt < startGrace) {
        return std::nullopt;
    }
    switch (input.kind) {
    case Input::Kind::mouseMoved:
        if (lastMove_ && at - *lastMove_ > noiseWindow) {
            moved_ = 0;
        }
        lastMove_ = at;
        moved_ += std::hypot(input.dx, input.dy);
        return moved_ >= movePoints ? std::optional(StopReason::foreignInput("you moved the mouse")) : std::nullopt;
    case Input::Kind::scroll:
        if (input.momentum) {
            return std::nullopt;
        }
        if (lastScroll_ && at - *lastScroll_ > noiseWindow) {
            scrolled_ = 0;
        }
        lastScroll_ = at;
        scrolled_ += std::abs(input.dy);
        return scrolled_ >= scrollPoints ? std::optional(StopReason::foreignInput("you scrolled")) : std::nullopt;
    case Input::Kind::mouseDown: return StopReason::foreignInput("you clicked");
    case Input::Kind::keyDown: return StopReason::foreignInput("you typed");
    }
    return std::nullopt;
}

std::optional<TutorialSession::StopReason> TutorialInputGuard::tavrinWindowCameForward(const std::string& title,
                                                                                       bool teachingTavrin,
                                                                                       bool stepCaused) {
    if (teachingTavrin && stepCaused) {
        return std::nullopt;
    }
    return TutorialSession::StopReason::unexpectedWindow("Tavrin", title);
}

std::optional<TutorialSession::StopReason> TutorialInputGuard::frontAppChanged(
    const std::optional<std::string>& bundleID, const std::optional<std::string>& name,
    const std::set<std::string, std::less<>>& allowedBundleIDs, const std::optional<std::string>& ownBundleID) {
    if (bundleID && (allowedBundleIDs.contains(*bundleID) || (ownBundleID && *bundleID == *ownBundleID))) {
        return std::nullopt;
    }
    std::string shown = name ? TextRules::trimmed(*name) : std::string();
    if (shown.empty()) {
        shown = "Another app";
    }
    return TutorialSession::StopReason::frontAppChanged(std::move(shown));
}

std::optional<std::string> TutorialInputGuard::switchedTo(const TutorialSession::StopReason& reason, bool stepCaused) {
    if (stepCaused || reason.kind != TutorialSession::StopReason::Kind::frontAppChanged) {
        return std::nullopt;
    }
    return "you switched to " + reason.text;
}

std::string TutorialPause::sentence(const std::string& what) {
    return "Paused: " + what + ". It goes on after " + std::to_string(static_cast<int>(quietToResume)) +
           " s without input; Esc stops it.";
}

}  // namespace tavrin
