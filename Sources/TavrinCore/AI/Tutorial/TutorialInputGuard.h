#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include "TavrinCore/AI/Tutorial/TutorialSession.h"

namespace tavrin {

// Decides what the person's own input means while a tutorial runs: Esc stops it, enough mouse travel, scrolling,
// a click or a key is the person taking over. Times are seconds of a monotonic clock.
class TutorialInputGuard {
public:
    static constexpr std::int64_t escapeKeyCode = 53;
    static constexpr double movePoints = 40;
    static constexpr double scrollPoints = 24;
    static constexpr double noiseWindow = 1;
    static constexpr double startGrace = 1.5;

    // The tag the step performer writes into the source user data of every event it posts, so that the guard
    // never takes Tavrin's own input for the person's.
    static constexpr std::int64_t ownEventTag = 0x54415652;  // "TAVR"

    struct Input {
        enum class Kind { keyDown, mouseMoved, scroll, mouseDown };

        Kind kind = Kind::mouseDown;
        std::int64_t keyCode = 0;  // keyDown
        double dx = 0;             // mouseMoved
        double dy = 0;             // mouseMoved, scroll
        bool momentum = false;     // scroll: the inertia after a flick

        static Input keyDown(std::int64_t keyCode) { return {Kind::keyDown, keyCode, 0, 0, false}; }
        static Input mouseMoved(double dx, double dy) { return {Kind::mouseMoved, 0, dx, dy, false}; }
        static Input scroll(double dy, bool momentum) { return {Kind::scroll, 0, 0, dy, momentum}; }
        static Input mouseDown() { return {}; }
        bool operator==(const Input&) const = default;
    };

    explicit TutorialInputGuard(std::optional<double> startedAt) : startedAt(startedAt) {}

    // The stop reason of one input event at time `at`; absent lets it pass.
    std::optional<TutorialSession::StopReason> check(const Input& input, std::int64_t sourceUserData,
                                                     std::int64_t ownTag, double at);

    // One of Tavrin's own windows came forward.
    static std::optional<TutorialSession::StopReason> tavrinWindowCameForward(const std::string& title,
                                                                              bool teachingTavrin, bool stepCaused);
    // Another app became frontmost.
    static std::optional<TutorialSession::StopReason> frontAppChanged(
        const std::optional<std::string>& bundleID, const std::optional<std::string>& name,
        const std::set<std::string, std::less<>>& allowedBundleIDs, const std::optional<std::string>& ownBundleID);
    // "you switched to …" when the person, not a step, brought another app forward.
    static std::optional<std::string> switchedTo(const TutorialSession::StopReason& reason, bool stepCaused);

    std::optional<double> startedAt;

private:
    double moved_ = 0;
    std::optional<double> lastMove_;
    double scrolled_ = 0;
    std::optional<double> lastScroll_;
};

// A pause while the person has taken over: it ends after a quiet spell and gives up after a minute.
struct TutorialPause {
    static constexpr double quietToResume = 2;
    static constexpr double longest = 60;

    std::optional<double> since;

    bool isPaused() const { return since.has_value(); }
    // Notes input; true when it began a new pause.
    bool input(double at) {
        lastInput_ = at;
        if (since) {
            return false;
        }
        since = at;
        return true;
    }
    bool shouldResume(double at) const { return since && at - lastInput_ >= quietToResume; }
    bool hasTimedOut(double at) const { return since && at - *since >= longest; }
    void resumed() { since.reset(); }
    static std::string sentence(const std::string& what);

    bool operator==(const TutorialPause&) const = default;

private:
    double lastInput_ = 0;
};

// Tells windows opened by a step from unexpected ones.
class TutorialWindowWatch {
public:
    static constexpr double grace = 3;
    static constexpr double settle = 0.6;
    static constexpr double minimumSide = 40;

    void actionBegan(double) { acting_ = true; }
    void actionEnded(double at) {
        acting_ = false;
        lastEnd_ = at;
    }
    bool isActing() const { return acting_; }
    bool isStepCaused(double at) const { return acting_ || (lastEnd_ && at - *lastEnd_ <= grace); }
    // A window big enough to stop the session as soon as it opens.
    static bool stopsAtOnce(const std::optional<Size>& size) {
        return size && size->width >= minimumSide && size->height >= minimumSide;
    }
    // Whether a window looked at again after `settle` stops the session.
    static bool stops(bool stillOpen, const std::optional<Size>& size) {
        return stillOpen && (!size || (size->width >= minimumSide && size->height >= minimumSide));
    }

    bool operator==(const TutorialWindowWatch&) const = default;

private:
    bool acting_ = false;
    std::optional<double> lastEnd_;
};

}  // namespace tavrin
