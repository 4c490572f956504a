#include <gtest/gtest.h>

#include "TavrinCore/AI/Tutorial/TutorialSession.h"

namespace tavrin {
namespace {

using Phase = TutorialSession::Phase;
using StopReason = TutorialSession::StopReason;
using Authorization = TutorialSession::Authorization;

TutorialStep sessionStep(std::string id, std::optional<std::string> realAction = std::nullopt,
                         std::optional<TutorialStepApp> app = std::nullopt) {
    return TutorialStep{std::move(id), TutorialAction::wait(100), "Wait a moment.", std::move(realAction),
                        std::move(app)};
}

TutorialScript sessionScript(std::size_t steps, TutorialOutput output = TutorialOutput::video) {
    TutorialScript script;
    script.appBundleID = "org.gnome.TextEditor";
    script.appName = "Text Editor";
    script.summary = TutorialSummary{"Write a note", std::nullopt};
    script.output = output;
    for (std::size_t i = 0; i < steps; ++i) {
        script.steps.push_back(sessionStep("s" + std::to_string(i + 1)));
    }
    return script;
}

TutorialSession running(TutorialScript script) {
    TutorialSession session(UUID::random(), std::move(script));
    session.approve();
    if (session.isGuide()) {
        session.beginGuide();
    } else {
        session.beginTake();
    }
    return session;
}

std::string thrown(const std::function<void()>& action) {
    try {
        action();
    } catch (const std::exception& error) {
        return error.what();
    }
    return "";
}

TEST(TutorialSession, CreationValidatesAndComputesAllowedAppsAndRealActions) {
    auto script = sessionScript(2);
    script.steps[0].realAction = "sends mail";
    script.steps[1].app = TutorialStepApp{"org.gnome.Nautilus", "Files"};
    const TutorialSession session(UUID::random(), script);
    EXPECT_EQ(session.phase, Phase::awaitingApproval());
    EXPECT_TRUE(session.allowedBundleIDs.contains("org.gnome.TextEditor"));
    EXPECT_TRUE(session.allowedBundleIDs.contains("org.gnome.Nautilus"));
    EXPECT_TRUE(session.allowedBundleIDs.contains("Xdg-desktop-portal-gtk"));
    EXPECT_EQ(session.approvedRealActions, (std::set<std::string, std::less<>>{"sends mail"}));

    script.steps.clear();
    EXPECT_THROW(TutorialSession(UUID::random(), script), TutorialScript::Invalid);
}

// Each phase answers each operation as the rule book says; a refusal leaves the session as it was.
TEST(TutorialSession, AnswersByPhase) {
    const auto inPhase = [](Phase::Kind kind, TutorialOutput output = TutorialOutput::video) {
        TutorialSession session(UUID::random(), sessionScript(3, output));
        switch (kind) {
        case Phase::Kind::awaitingApproval: break;
        case Phase::Kind::approved: session.approve(); break;
        case Phase::Kind::declined: session.decline(); break;
        case Phase::Kind::recording: session = running(session.script); break;
        case Phase::Kind::stopped: session.approve(); session.stop(StopReason::escapePressed()); break;
        case Phase::Kind::finished:
            session = running(session.script);
            for (std::int64_t i = 0; i < 3; ++i) {
                session.authorize(i, std::nullopt);
                session.completed(i);
            }
            break;
        }
        return session;
    };
    struct Row {
        Phase::Kind phase;
        std::string replace, begin, shoot, authorize, release;
    };
    const std::string over = "This session is over; send the script again to start a new one.";
    const std::string released = "Step 1 isn't running, so there is nothing to release.";
    const std::vector<Row> rows{
        {Phase::Kind::awaitingApproval, "", "Nothing is approved yet.", "Nothing is approved yet.",
         "Nothing is approved yet.", released},
        {Phase::Kind::approved, "", "", "Start the guide with tavrin_start_guide first.",
         "Nothing is running: start the take first.", released},
        {Phase::Kind::recording, "Stop the session before changing the script.", "A session is already running.", "",
         "", released},
        {Phase::Kind::finished, over, "The take is finished.", "", "The take is finished.", released},
        {Phase::Kind::declined, over, "The person declined this tutorial.", "The person declined this tutorial.",
         "The person declined this tutorial.", released},
        {Phase::Kind::stopped, over, "Stopped: you pressed Esc.", "Stopped the guide: you pressed Esc.",
         "Stopped: you pressed Esc.", released},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.phase));
        auto session = inPhase(row.phase);
        EXPECT_EQ(thrown([&] { session.replaceScript(sessionScript(2)); }), row.replace);

        session = inPhase(row.phase);
        const auto before = session;
        EXPECT_EQ(thrown([&] { session.beginTake(); }), row.begin);
        if (!row.begin.empty()) {
            EXPECT_EQ(session, before);
        }

        auto guide = inPhase(row.phase, TutorialOutput::screenshots);
        EXPECT_EQ(thrown([&] { guide.checkCanShoot(); }), row.shoot);

        session = inPhase(row.phase);
        const auto unchanged = session;
        const auto answer = session.authorize(0, std::nullopt);
        if (row.authorize.empty()) {
            EXPECT_EQ(answer.kind, Authorization::Kind::perform);
        } else {
            EXPECT_EQ(answer, Authorization::refuse(row.authorize));
            EXPECT_EQ(session, unchanged);
        }

        session = inPhase(row.phase);
        EXPECT_EQ(thrown([&] { session.release(0, true); }), row.release);
    }
}

TEST(TutorialSession, ApprovalOnlyFromAwaiting) {
    TutorialSession session(UUID::random(), sessionScript(1));
    session.decline();
    session.approve();
    EXPECT_EQ(session.phase, Phase::declined());

    TutorialSession approved(UUID::random(), sessionScript(1));
    approved.approve();
    approved.decline();
    EXPECT_EQ(approved.phase, Phase::approved());
}

TEST(TutorialSession, ReplaceScriptNeedsApprovalAgainAndKeepsTheOldOneWhenInvalid) {
    TutorialSession session(UUID::random(), sessionScript(1));
    session.approve();
    session.takeCountdownBegan();
    auto next = sessionScript(2);
    next.steps[1].realAction = "deletes a file";
    session.replaceScript(next);
    EXPECT_EQ(session.phase, Phase::awaitingApproval());
    EXPECT_FALSE(session.countingDown);
    EXPECT_EQ(session.script, next);
    EXPECT_TRUE(session.approvedRealActions.contains("deletes a file"));

    auto invalid = sessionScript(0);
    EXPECT_THROW(session.replaceScript(invalid), TutorialScript::Invalid);
    EXPECT_EQ(session.script, next);
}

TEST(TutorialSession, OutputIsCheckedBeforeThePhase) {
    TutorialSession video(UUID::random(), sessionScript(1));
    EXPECT_EQ(thrown([&] { video.beginGuide(); }), "This session makes a video; start it with tavrin_start_take.");
    EXPECT_EQ(thrown([&] { video.checkCanShoot(); }),
              "Screenshots are only for a guide session (output \"screenshots\").");
    TutorialSession guide(UUID::random(), sessionScript(1, TutorialOutput::screenshots));
    EXPECT_EQ(thrown([&] { guide.beginTake(); }),
              "This session takes screenshots; start it with tavrin_start_guide.");
}

TEST(TutorialSession, StepRequestsInOrder) {
    auto session = running(sessionScript(3));
    EXPECT_EQ(session.authorize(1, std::nullopt), Authorization::refuse("That isn't the next step: step 1 is next."));
    EXPECT_EQ(session.authorize(1, StepFix::skip()), Authorization::refuse("Only the next step (1) can be changed."));
    EXPECT_EQ(session.phase, Phase::recording(0));

    EXPECT_EQ(session.authorize(0, std::nullopt), Authorization::perform(session.script.steps[0]));
    EXPECT_EQ(session.stepInFlight(), 0);
    EXPECT_EQ(session.authorize(0, std::nullopt),
              Authorization::refuse("Step 1 was already handed out and hasn't finished."));
    EXPECT_EQ(session.authorize(1, std::nullopt), Authorization::refuse("Step 1 hasn't finished yet."));

    session.completed(1);  // not in flight: ignored
    EXPECT_EQ(session.phase, Phase::recording(0));
    session.completed(0);
    EXPECT_EQ(session.phase, Phase::recording(1));
    EXPECT_EQ(session.performedSteps.size(), 1U);

    EXPECT_EQ(session.authorize(1, StepFix::skip()), Authorization::skipped(session.script.steps[1]));
    EXPECT_FALSE(session.stepInFlight());
    EXPECT_EQ(session.authorize(2, StepFix::skip()).kind, Authorization::Kind::skipped);
    EXPECT_EQ(session.phase, Phase::finished());
    EXPECT_EQ(session.performedScript().steps, std::vector<TutorialStep>{session.script.steps[0]});
}

TEST(TutorialSession, NoMoreStepsWhenNextIsPastTheEnd) {
    auto session = running(sessionScript(1));
    session.phase = Phase::recording(1);
    EXPECT_EQ(session.authorize(1, std::nullopt), Authorization::refuse("There are no more steps."));
}

TEST(TutorialSession, FixesAreCheckedAgainstWhatWasApproved) {
    auto script = sessionScript(2);
    script.steps[0].realAction = "sends mail";
    auto session = running(script);

    auto foreignApp = sessionStep("x", "sends mail", TutorialStepApp{"org.mozilla.firefox", "Firefox"});
    EXPECT_EQ(session.authorize(0, StepFix::replace(foreignApp)),
              Authorization::refuse("Step 1 acts in Firefox, which this take doesn't use; Tavrin acts only in the apps "
                                    "you named."));
    EXPECT_EQ(session.authorize(0, StepFix::replace(sessionStep("x", "buys a car"))),
              Authorization::refuse("This change does something real the person didn't approve; stop and ask them."));
    EXPECT_EQ(session.authorize(0, StepFix::replace(sessionStep("s2"))),
              Authorization::refuse("Step id \"s2\" is used more than once."));
    EXPECT_EQ(session.script, script);

    const auto inserted = sessionStep("first");
    EXPECT_EQ(session.authorize(0, StepFix::insert(inserted)), Authorization::perform(inserted));
    ASSERT_EQ(session.script.steps.size(), 3U);
    EXPECT_EQ(session.script.steps[1].id, "s1");
    session.completed(0);
    EXPECT_EQ(session.authorize(1, std::nullopt).kind, Authorization::Kind::perform);
    session.completed(1);

    // The real action happened; doing it again, by the script or by a fix, is refused.
    EXPECT_EQ(session.authorize(2, StepFix::replace(sessionStep("again", "sends mail"))),
              Authorization::refuse("That real action already happened in this take; stop and ask the person before "
                                    "doing it again."));
    EXPECT_EQ(session.performedScript().steps.size(), 2U);
}

TEST(TutorialSession, InsertIntoAFullScriptIsRefusedWithTheLimit) {
    auto session = running(sessionScript(TutorialScript::maxSteps));
    const auto before = session.script;
    EXPECT_EQ(session.authorize(0, StepFix::insert(sessionStep("extra"))),
              Authorization::refuse("A tutorial can have at most 60 steps; this one has 61."));
    EXPECT_EQ(session.script, before);
    EXPECT_FALSE(session.stepInFlight());
}

TEST(TutorialSession, PreviewLeavesTheSessionUnchanged) {
    auto session = running(sessionScript(2));
    const auto before = session;
    EXPECT_EQ(session.preview(0, StepFix::insert(sessionStep("new"))).kind, Authorization::Kind::perform);
    EXPECT_EQ(session, before);
}

TEST(TutorialSession, ReleaseOfRealActionsNeedsNoInputSent) {
    auto script = sessionScript(2);
    script.steps[0].realAction = "sends mail";
    auto session = running(script);
    session.authorize(0, std::nullopt);
    EXPECT_EQ(thrown([&] { session.release(0, false); }), "A real action can't be retried; stop and start a new take.");
    EXPECT_EQ(session.stepInFlight(), 0);
    EXPECT_EQ(thrown([&] { session.release(0, true); }), "");
    EXPECT_FALSE(session.stepInFlight());
    EXPECT_EQ(session.phase, Phase::recording(0));
    EXPECT_EQ(thrown([&] { session.release(0, true); }), "Step 1 isn't running, so there is nothing to release.");

    session.authorize(0, std::nullopt);
    session.completed(0);
    session.authorize(1, std::nullopt);
    EXPECT_EQ(thrown([&] { session.release(1, false); }), "");
}

TEST(TutorialSession, StopsAndTheirSentences) {
    auto take = running(sessionScript(7));
    for (std::int64_t i = 0; i < 2; ++i) {
        take.authorize(i, std::nullopt);
        take.completed(i);
    }
    take.authorize(2, std::nullopt);
    take.stop(StopReason::frontAppChanged("Firefox"));
    EXPECT_EQ(take.phase, Phase::stopped(StopReason::frontAppChanged("Firefox"), 2, true));
    EXPECT_FALSE(take.stepInFlight());
    EXPECT_EQ(take.stoppedSentence(), "Stopped the take at step 3 of 7: Firefox came to the front.");
    take.completed(2);  // late completion after the stop
    EXPECT_EQ(take.phase.kind, Phase::Kind::stopped);
    take.stop(StopReason::escapePressed());
    EXPECT_EQ(take.phase.reason, StopReason::frontAppChanged("Firefox"));

    TutorialSession counting(UUID::random(), sessionScript(1));
    counting.approve();
    counting.takeCountdownBegan();
    counting.stop(StopReason::escapePressed());
    EXPECT_EQ(counting.stoppedSentence(), "Stopped during the countdown: you pressed Esc. Nothing was recorded.");
    EXPECT_FALSE(counting.countingDown);

    TutorialSession started(UUID::random(), sessionScript(1));
    started.approve();
    started.takeCountdownBegan();
    started.takeCaptureStarted();
    started.stop(StopReason::recordingEnded());
    EXPECT_EQ(started.stoppedSentence(), "Stopped: the recording ended.");

    TutorialSession waiting(UUID::random(), sessionScript(1));
    waiting.takeCountdownBegan();  // only while approved
    EXPECT_FALSE(waiting.countingDown);
}

TEST(TutorialSession, ClausesAndSentenceForms) {
    const std::vector<std::pair<StopReason, std::string>> clauses{
        {StopReason::foreignInput("you clicked"), "you clicked"},
        {StopReason::frontAppChanged("Files"), "Files came to the front"},
        {StopReason::unexpectedWindow("Files", "Rename"), "Files opened an unexpected window: Rename"},
        {StopReason::unexpectedWindow("Files", ""), "Files opened an unexpected window"},
        {StopReason::stepFailed("The button vanished!"), "The button vanished!"},
        {StopReason::escapePressed(), "you pressed Esc"},
        {StopReason::recordingEnded(), "the recording ended"},
        {StopReason::aiEnded(), "the AI ended the session"},
    };
    for (const auto& [reason, clause] : clauses) {
        EXPECT_EQ(reason.clause(), clause);
    }
    EXPECT_EQ(StopReason::stepFailed("Why?").sentence(), "Stopped: Why?");
    EXPECT_EQ(StopReason::stepFailed("Done.").sentence(std::nullopt, 4, true, true), "Stopped the guide: Done.");
    EXPECT_EQ(StopReason::escapePressed().sentence(std::nullopt, 4, true, false), "Stopped: you pressed Esc.");
    EXPECT_EQ(StopReason::aiEnded().sentence(0, 4, false, true), "Stopped the guide at step 1 of 4: the AI ended the session.");
    EXPECT_EQ(StopReason::aiEnded().sentence(0, 4, false, false, false),
              "Stopped the take at step 1 of 4: the AI ended the session.");
}

TEST(TutorialSession, GuidesStayGuardedAfterTheLastStepUntilEnded) {
    auto guide = running(sessionScript(1, TutorialOutput::screenshots));
    guide.authorize(0, std::nullopt);
    guide.completed(0);
    EXPECT_EQ(guide.phase, Phase::finished());
    EXPECT_TRUE(guide.isGuarded());
    EXPECT_EQ(thrown([&] { guide.checkCanShoot(); }), "");
    auto stopped = guide;
    stopped.stop(StopReason::foreignInput("you typed"));
    EXPECT_EQ(stopped.phase, Phase::stopped(StopReason::foreignInput("you typed"), std::nullopt, false));
    EXPECT_EQ(stopped.stoppedSentence(), "Stopped the guide: you typed.");

    guide.end();
    EXPECT_EQ(guide.phase, Phase::finished());
    EXPECT_TRUE(guide.hasEnded);
    EXPECT_FALSE(guide.isGuarded());
    EXPECT_EQ(thrown([&] { guide.checkCanShoot(); }), std::string(TutorialSession::guideEnded));
    guide.stop(StopReason::escapePressed());
    EXPECT_EQ(guide.phase, Phase::finished());

    auto video = running(sessionScript(1));
    video.authorize(0, std::nullopt);
    video.completed(0);
    EXPECT_FALSE(video.isGuarded());
    video.stop(StopReason::escapePressed());
    video.end();
    EXPECT_EQ(video.phase, Phase::finished());
    EXPECT_TRUE(video.hasEnded);
}

TEST(TutorialSession, EndStopsARunningSessionAsTheAI) {
    auto session = running(sessionScript(2));
    session.end();
    EXPECT_EQ(session.phase, Phase::stopped(StopReason::aiEnded(), 0, true));
    EXPECT_TRUE(session.hasEnded);

    TutorialSession declined(UUID::random(), sessionScript(1));
    declined.decline();
    declined.end();
    EXPECT_EQ(declined.phase, Phase::declined());
    EXPECT_TRUE(declined.hasEnded);

    TutorialSession waiting(UUID::random(), sessionScript(1));
    waiting.end();
    EXPECT_EQ(waiting.phase, Phase::stopped(StopReason::aiEnded(), std::nullopt, false));
}

TEST(TutorialSession, StoppedSentenceIsEmptyOutsideStopped) {
    auto session = running(sessionScript(1));
    EXPECT_EQ(session.stoppedSentence(), "");
    EXPECT_TRUE(session.isActive());
}

TEST(TutorialSession, CurrentAppFollowsTheSteps) {
    auto script = sessionScript(3);
    script.steps[0].app = TutorialStepApp{"org.gnome.Nautilus", "Files"};
    script.steps[2].app = TutorialStepApp{"org.gnome.Calculator", "Calculator"};
    TutorialSession session(UUID::random(), script);
    EXPECT_EQ(session.currentAppBundleID(), "org.gnome.Nautilus");
    session = running(script);
    session.authorize(0, std::nullopt);
    session.completed(0);
    EXPECT_EQ(session.currentAppBundleID(), "org.gnome.TextEditor");
    session.authorize(1, StepFix::skip());
    session.authorize(2, StepFix::skip());
    EXPECT_EQ(session.currentAppBundleID(), "org.gnome.Calculator");
}

TEST(TutorialSession, RefocusAndTypingRules) {
    const auto click = TutorialAction::click(ElementTarget{std::nullopt, "Save", std::nullopt});
    EXPECT_FALSE(TutorialSession::needsRefocus(std::nullopt, "a", TutorialAction::wait(1)));
    EXPECT_FALSE(TutorialSession::needsRefocus("b", "a", TutorialAction::focusApp()));
    EXPECT_TRUE(TutorialSession::needsRefocus(std::nullopt, "a", click));
    EXPECT_FALSE(TutorialSession::needsRefocus("a", "a", click));
    EXPECT_FALSE(TutorialSession::needsRefocus("Xdg-desktop-portal-gtk", "a", click));
    EXPECT_TRUE(TutorialSession::needsRefocus("b", "a", click));

    const std::string prompt = "Tavrin never types into a password prompt; leave this step to the person.";
    const std::string secure = "Tavrin doesn't type while a password field is focused; leave this step to the person.";
    EXPECT_EQ(TutorialSession::typingRefusal("com.apple.SecurityAgent", "a", false), prompt);
    EXPECT_EQ(TutorialSession::typingRefusal("a", "Gcr-prompter", true), prompt);
    EXPECT_EQ(TutorialSession::typingRefusal("polkit-gnome-authentication-agent-1", std::nullopt, false), prompt);
    EXPECT_EQ(TutorialSession::typingRefusal("pinentry-qt", "a", false), prompt);
    EXPECT_EQ(TutorialSession::typingRefusal("a", "a", true), secure);
    EXPECT_EQ(TutorialSession::typingRefusal(std::nullopt, std::nullopt, false), std::nullopt);
}

TEST(StepFixCoding, OneCaseKey) {
    const auto step = sessionStep("s1");
    for (const auto& fix : {StepFix::replace(step), StepFix::insert(step), StepFix::skip()}) {
        EXPECT_EQ(JSONTree::decode<StepFix>(JSONTree::encode(fix)), fix);
    }
    EXPECT_EQ(JSONTree::data(JSONTree::encode(StepFix::skip()), false), "{\"skip\":{}}");
    for (const char* text : {"{}", "{\"skip\":{},\"replace\":{}}"}) {
        try {
            JSONTree::decode<StepFix>(JSONTree::parse(text));
            ADD_FAILURE() << text;
        } catch (const DecodingError& error) {
            EXPECT_NE(std::string(error.what()).find("Invalid number of keys found, expected one."), std::string::npos);
        }
    }
}

}  // namespace
}  // namespace tavrin
