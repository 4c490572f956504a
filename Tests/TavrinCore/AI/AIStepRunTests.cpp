#include <gtest/gtest.h>

#include "TavrinCore/AI/AIStepRun.h"

namespace tavrin {
namespace {

AIControlReply reply(std::optional<std::string> message, std::string step, std::string phase = "recording") {
    AIControlReply r;
    r.ok = true;
    r.message = std::move(message);
    r.step = std::move(step);
    r.sessionPhase = std::move(phase);
    return r;
}

// Answers the run's requests in order and keeps them.
struct Application {
    std::vector<std::function<AIControlReply()>> answers;
    std::vector<AIControlRequest> requests;
    AIStepRun::Send send() {
        return [this](const AIControlRequest& request) {
            requests.push_back(request);
            return answers.at(requests.size() - 1)();
        };
    }
};

const UUID runSession = UUID::random();
const StepFix fix = StepFix::skip();

TEST(AIStepRun, OneStepCarriesEverything) {
    Application app{{[] { return reply("Clicked New.", "performed"); }}};
    const auto outcome = AIStepRun::run(runSession, 4, 1, 12, fix, true, app.send());
    ASSERT_EQ(app.requests.size(), 1u);
    EXPECT_EQ(app.requests[0], AIControlRequest::performStep(runSession, 4, 12, true, fix));
    EXPECT_EQ(outcome, (AIStepRun::Outcome{"Clicked New.", false, false, reply("Clicked New.", "performed")}));
}

TEST(AIStepRun, ARunSendsEachStepInOrder) {
    Application app{{[] { return reply("One.", "performed"); }, [] { return reply("Two.", "skipped"); },
                     [] { return reply(std::nullopt, "performed"); }}};
    const auto outcome = AIStepRun::run(runSession, 2, 3, 12, fix, true, app.send());
    ASSERT_EQ(app.requests.size(), 3u);
    EXPECT_EQ(app.requests[0], AIControlRequest::performStep(runSession, 2, 12, false, fix));
    EXPECT_EQ(app.requests[1], AIControlRequest::performStep(runSession, 3, std::nullopt, false, std::nullopt));
    EXPECT_EQ(app.requests[2], AIControlRequest::performStep(runSession, 4, std::nullopt, true, std::nullopt));
    EXPECT_EQ(outcome.text, "One. Two. Tavrin didn't say how the step went.");
    EXPECT_FALSE(outcome.isError);
}

TEST(AIStepRun, EndsEarly) {
    struct Case {
        std::string name;
        std::vector<std::function<AIControlReply()>> answers;
        std::size_t requests;
        std::string text;
        bool isError;
        bool finished;
    };
    const std::vector<Case> cases{
        {"the script finishes mid-run",
         {[] { return reply("One.", "performed"); }, [] { return reply("Two.", "performed", "finished"); }},
         2,
         "One. Two.",
         false,
         true},
        {"a later step is refused",
         {[] { return reply("One.", "performed"); }, [] { return reply("Two matches.", "refused"); }},
         2,
         "One. Step 4 wasn't done: Two matches.",
         true,
         false},
        {"the first step is refused",
         {[] { return reply("No such button.", "refused"); }},
         1,
         "No such button.",
         true,
         false},
        {"the take stops",
         {[] { return reply("One.", "performed"); }, [] { return reply("Stopped: you moved the mouse.", "stopped"); }},
         2,
         "One. Stopped: you moved the mouse.",
         true,
         false},
        {"a later send fails",
         {[] { return reply("One.", "performed"); },
          []() -> AIControlReply { throw std::runtime_error("The socket broke."); }},
         2,
         "One. Step 4 wasn't done: The socket broke.",
         true,
         false},
    };
    for (const auto& c : cases) {
        Application app{c.answers};
        const auto outcome = AIStepRun::run(runSession, 2, 3, std::nullopt, std::nullopt, false, app.send());
        EXPECT_EQ(app.requests.size(), c.requests) << c.name;
        EXPECT_EQ(outcome.text, c.text) << c.name;
        EXPECT_EQ(outcome.isError, c.isError) << c.name;
        EXPECT_EQ(outcome.finished, c.finished) << c.name;
        EXPECT_EQ(outcome.last.has_value(), !c.isError) << c.name;
    }
}

TEST(AIStepRun, AFirstSendThatFailsFailsTheRun) {
    Application app{{[]() -> AIControlReply { throw std::runtime_error("Tavrin stopped answering."); }}};
    EXPECT_THROW(AIStepRun::run(runSession, 0, 2, std::nullopt, std::nullopt, false, app.send()), std::runtime_error);
    EXPECT_EQ(app.requests.size(), 1u);
}

}  // namespace
}  // namespace tavrin
