#include <gtest/gtest.h>

#include "TavrinCore/AI/Tutorial/AIBadgePlacement.h"
#include "TavrinCore/AI/Tutorial/AIInputOverride.h"
#include "TavrinCore/AI/Tutorial/TutorialInputGuard.h"
#include "TavrinCore/AI/Tutorial/TutorialKeyboardFocus.h"
#include "TavrinCore/AI/Tutorial/TutorialStepClock.h"
#include "TavrinCore/Foundation/JSONCoding.h"

namespace tavrin {
namespace {

using Input = TutorialInputGuard::Input;
using StopReason = TutorialSession::StopReason;

constexpr std::int64_t tag = TutorialInputGuard::ownEventTag;

TEST(TutorialInputGuard, EscStopsEvenInTheGraceButOwnEventsNever) {
    TutorialInputGuard guard(10.0);
    EXPECT_EQ(guard.check(Input::keyDown(53), 0, tag, 10.5), StopReason::escapePressed());
    EXPECT_EQ(guard.check(Input::mouseDown(), 0, tag, 10.5), std::nullopt);
    EXPECT_EQ(guard.check(Input::keyDown(53), tag, tag, 20), std::nullopt);
    EXPECT_EQ(guard.check(Input::mouseDown(), tag, tag, 20), std::nullopt);
    EXPECT_EQ(guard.check(Input::mouseDown(), 0, tag, 11.5), StopReason::foreignInput("you clicked"));
    EXPECT_EQ(guard.check(Input::keyDown(0), 0, tag, 11.5), StopReason::foreignInput("you typed"));
}

TEST(TutorialInputGuard, MovesAndScrollsCountWithinTheNoiseWindow) {
    TutorialInputGuard near(std::nullopt);
    EXPECT_EQ(near.check(Input::mouseMoved(30, 0), 0, tag, 5), std::nullopt);
    EXPECT_EQ(near.check(Input::mouseMoved(9, 12), 0, tag, 5.5), StopReason::foreignInput("you moved the mouse"));
    EXPECT_EQ(near.check(Input::mouseMoved(1, 0), 0, tag, 5.6), StopReason::foreignInput("you moved the mouse"));

    TutorialInputGuard apart(std::nullopt);
    EXPECT_EQ(apart.check(Input::mouseMoved(30, 0), 0, tag, 5), std::nullopt);
    EXPECT_EQ(apart.check(Input::mouseMoved(15, 0), 0, tag, 6.5), std::nullopt);

    TutorialInputGuard flick(std::nullopt);
    EXPECT_EQ(flick.check(Input::scroll(10, false), 0, tag, 5), std::nullopt);
    EXPECT_EQ(flick.check(Input::scroll(100, true), 0, tag, 5.1), std::nullopt);
    EXPECT_EQ(flick.check(Input::scroll(-14, false), 0, tag, 5.2), StopReason::foreignInput("you scrolled"));

    TutorialInputGuard negative(std::nullopt);
    EXPECT_EQ(negative.check(Input::scroll(-24, false), 0, tag, 5), StopReason::foreignInput("you scrolled"));
}

TEST(TutorialInputGuard, AppsAndWindowsThatComeForward) {
    const std::set<std::string, std::less<>> allowed{"org.gnome.TextEditor"};
    EXPECT_EQ(TutorialInputGuard::frontAppChanged("org.gnome.TextEditor", "Text Editor", allowed, "tavrin"), std::nullopt);
    EXPECT_EQ(TutorialInputGuard::frontAppChanged("tavrin", "Tavrin", allowed, "tavrin"), std::nullopt);
    EXPECT_EQ(TutorialInputGuard::frontAppChanged(std::nullopt, std::nullopt, allowed, "tavrin"),
              StopReason::frontAppChanged("Another app"));
    EXPECT_EQ(TutorialInputGuard::frontAppChanged("firefox", " \nFirefox\t", allowed, std::nullopt),
              StopReason::frontAppChanged("Firefox"));
    EXPECT_EQ(TutorialInputGuard::frontAppChanged("firefox", "  ", allowed, std::nullopt),
              StopReason::frontAppChanged("Another app"));

    EXPECT_EQ(TutorialInputGuard::switchedTo(StopReason::frontAppChanged("Firefox"), false), "you switched to Firefox");
    EXPECT_EQ(TutorialInputGuard::switchedTo(StopReason::frontAppChanged("Firefox"), true), std::nullopt);
    EXPECT_EQ(TutorialInputGuard::switchedTo(StopReason::escapePressed(), false), std::nullopt);

    EXPECT_EQ(TutorialInputGuard::tavrinWindowCameForward("Settings", true, true), std::nullopt);
    EXPECT_EQ(TutorialInputGuard::tavrinWindowCameForward("Settings", false, true),
              StopReason::unexpectedWindow("Tavrin", "Settings"));
    EXPECT_EQ(TutorialInputGuard::tavrinWindowCameForward("", true, false), StopReason::unexpectedWindow("Tavrin", ""));
}

TEST(TutorialWindowWatch, StepCausedWindowsAndSizes) {
    TutorialWindowWatch watch;
    EXPECT_FALSE(watch.isStepCaused(1));
    watch.actionBegan(1);
    EXPECT_TRUE(watch.isActing());
    EXPECT_TRUE(watch.isStepCaused(100));
    watch.actionEnded(2);
    EXPECT_TRUE(watch.isStepCaused(5));
    EXPECT_FALSE(watch.isStepCaused(5.01));

    EXPECT_FALSE(TutorialWindowWatch::stopsAtOnce(Size{300, 30}));
    EXPECT_FALSE(TutorialWindowWatch::stops(true, Size{300, 30}));
    EXPECT_TRUE(TutorialWindowWatch::stopsAtOnce(Size{40, 40}));
    EXPECT_FALSE(TutorialWindowWatch::stopsAtOnce(std::nullopt));
    EXPECT_TRUE(TutorialWindowWatch::stops(true, std::nullopt));
    EXPECT_FALSE(TutorialWindowWatch::stops(false, std::nullopt));
}

TEST(TutorialPause, ResumesAfterQuietAndGivesUpAfterAMinute) {
    TutorialPause pause;
    EXPECT_FALSE(pause.isPaused());
    EXPECT_TRUE(pause.input(10));
    for (double t = 11; t < 70; t += 1) {
        EXPECT_FALSE(pause.input(t));
        EXPECT_FALSE(pause.shouldResume(t + 1.9));
    }
    EXPECT_FALSE(pause.hasTimedOut(69.9));
    EXPECT_TRUE(pause.hasTimedOut(70));
    EXPECT_TRUE(pause.shouldResume(71));
    pause.resumed();
    EXPECT_FALSE(pause.isPaused());
    EXPECT_FALSE(pause.shouldResume(100));
    EXPECT_EQ(TutorialPause::sentence("you clicked"),
              "Paused: you clicked. It goes on after 2 s without input; Esc stops it.");
}

TEST(TutorialKeyboardFocus, OwnerIsTheFirstKnownProcess) {
    const std::string refusal = "Keyboard focus isn't in Text Editor; nothing was typed.";
    EXPECT_EQ(TutorialKeyboardFocus::refusal(7, 9, 9, 7, "Text Editor", "typed"), std::nullopt);
    EXPECT_EQ(TutorialKeyboardFocus::refusal(std::nullopt, 7, 9, 7, "Text Editor", "typed"), std::nullopt);
    EXPECT_EQ(TutorialKeyboardFocus::refusal(std::nullopt, std::nullopt, 7, 7, "Text Editor", "typed"), std::nullopt);
    EXPECT_EQ(TutorialKeyboardFocus::refusal(9, 7, 7, 7, "Text Editor", "typed"), refusal);
    EXPECT_EQ(TutorialKeyboardFocus::refusal(std::nullopt, std::nullopt, std::nullopt, 7, "Text Editor", "typed"),
              refusal);
}

TEST(TutorialStepClock, KeepsTheLastRunOfEachStep) {
    TutorialStepClock clock;
    clock.ended("a", 5);
    EXPECT_TRUE(clock.stepTimes().empty());
    clock.began("a", -20);
    clock.ended("a", 100);
    clock.began("b", 300);
    clock.ended("b", 250);
    clock.began("c", 400);
    clock.began("c", 450);
    clock.ended("c", 500);
    clock.ended("c", 900);
    EXPECT_EQ(clock.stepTimes(), (std::map<std::string, StepTime>{{"a", {0, 100}}, {"b", {300, 300}}, {"c", {450, 500}}}));
}

TEST(AIInputOverride, AbsentKeepsTheBarAndIsNotWritten) {
    const AIInputOverride choice{true, std::nullopt, false};
    EXPECT_TRUE(choice.cameraOr(false));
    EXPECT_TRUE(choice.microphoneOr(true));
    EXPECT_FALSE(choice.tavrinWindowsOr(true));
    EXPECT_EQ(JSONTree::data(JSONTree::encode(choice), false), "{\"camera\":true,\"tavrinWindows\":false}");
    EXPECT_EQ(JSONTree::decode<AIInputOverride>(JSONTree::parse("{\"microphone\":false}")),
              (AIInputOverride{std::nullopt, false, std::nullopt}));
}

TEST(AIBadgePlacement, CentredUnlessItCoversTheWindow) {
    const Rect screen(0, 0, 1000, 800);
    const Size badge{200, 40};
    EXPECT_EQ(AIBadgePlacement::frame(badge, screen, 10, std::nullopt), Rect(400, 750, 200, 40));
    EXPECT_EQ(AIBadgePlacement::frame(Size{201, 40}, screen, 10, std::nullopt), Rect(400, 750, 201, 40));
    EXPECT_EQ(AIBadgePlacement::frame(badge, screen, 10, Rect(0, 0, 100, 100)), Rect(400, 750, 200, 40));
    // Only the right side has room: 12 points right of the window.
    EXPECT_EQ(AIBadgePlacement::frame(badge, screen, 10, Rect(50, 300, 600, 480)), Rect(662, 750, 200, 40));
    // Both sides fit: the one nearer the centre, the left on a tie.
    EXPECT_EQ(AIBadgePlacement::frame(badge, screen, 10, Rect(400, 300, 200, 480)), Rect(188, 750, 200, 40));
    // Neither side fits: below the window.
    EXPECT_EQ(AIBadgePlacement::frame(badge, screen, 10, Rect(100, 500, 800, 300)), Rect(400, 448, 200, 40));
    // Nothing fits: the centred frame, overlapping.
    EXPECT_EQ(AIBadgePlacement::frame(badge, screen, 10, Rect(0, 20, 1000, 780)), Rect(400, 750, 200, 40));
}

}  // namespace
}  // namespace tavrin
