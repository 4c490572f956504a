#include <gtest/gtest.h>

#include "TavrinCore/AI/AIStartRequest.h"
#include "TavrinCore/AI/AITutorialArgs.h"

namespace tavrin {
namespace {

JSONValue args(const std::string& text) { return JSONValue::parse(text); }

template <class Read>
std::string refusal(Read read) {
    try {
        read();
    } catch (const std::exception& error) {
        return error.what();
    }
    return "(accepted)";
}

TEST(AIStartRequest, ReadsTargetsAndCountdown) {
    EXPECT_EQ(AIStartRequest(args(R"({"window_id":7,"area":null})")), AIStartRequest(AIRecordTarget::window(7), 3));
    EXPECT_EQ(AIStartRequest(args(R"({"display_id":4294967295,"countdown_seconds":10.0})")),
              AIStartRequest(AIRecordTarget::display(4294967295u), 10));
    EXPECT_EQ(AIStartRequest(args(R"({"area":{"x":-10,"y":0,"width":100,"height":100},"countdown_seconds":0})")),
              AIStartRequest(AIRecordTarget::area(-10, 0, 100, 100), 0));
}

TEST(AIStartRequest, RefusesWrongArguments) {
    const std::string exactlyOne = "Give exactly one of window_id, display_id or area.";
    const std::string windowID = "window_id must be an id from tavrin_list_windows.";
    const std::string areaText = "area needs x, y, width and height in screen points.";
    const std::string countdown = "countdown_seconds must be a whole number from 0 to 10.";
    const std::vector<std::pair<std::string, std::string>> cases{
        {"null", exactlyOne},
        {"[]", exactlyOne},
        {R"({})", exactlyOne},
        {R"({"window_id":7,"display_id":1,"area":5})", exactlyOne},
        {R"({"window_id":7.5})", windowID},
        {R"({"window_id":-1})", windowID},
        {R"({"window_id":4294967296})", windowID},
        {R"({"window_id":"7"})", windowID},
        {R"({"window_id":"7","display_id":1})", windowID},
        {R"({"display_id":true})", "display_id must be an id from tavrin_list_windows."},
        {R"({"area":{"x":0,"y":0,"width":100}})", areaText},
        {R"({"area":[]})", areaText},
        {R"({"area":{}})", areaText},
        {R"({"area":{"x":"0","y":0,"width":100,"height":100}})", areaText},
        {R"({"window_id":1,"countdown_seconds":10.5})", countdown},
        {R"({"window_id":1,"countdown_seconds":11})", countdown},
        {R"({"window_id":1,"countdown_seconds":-1})", countdown},
        {R"({"window_id":1,"countdown_seconds":"3"})", countdown},
        {R"({"window_id":1,"countdown_seconds":true})", countdown},
    };
    for (const auto& [text, message] : cases) {
        EXPECT_EQ(refusal([&] { AIStartRequest{args(text)}; }), message) << text;
    }
}

TEST(AITutorialArgs, ReadsStepsElementsAndRuns) {
    EXPECT_EQ(AITutorialArgs::stepIndex(args(R"({"step":1})")), 0);
    EXPECT_EQ(AITutorialArgs::element(args(R"({"element":0})")), 0);
    EXPECT_EQ(AITutorialArgs::element(args(R"({"element":null})")), std::nullopt);
    EXPECT_EQ(AITutorialArgs::element(args("7")), std::nullopt);
    EXPECT_EQ(AITutorialArgs::fix(args("null")), std::nullopt);
    EXPECT_EQ(AITutorialArgs::session(args(R"({"session":"0f8e2b6a-5c1d-4e7f-9a3b-2c4d6e8f0a1b"})")).string(),
              "0F8E2B6A-5C1D-4E7F-9A3B-2C4D6E8F0A1B");
    EXPECT_EQ(AITutorialArgs::runLength(args(R"({"step":3,"through":3})"), std::nullopt), 1);
    EXPECT_EQ(AITutorialArgs::runLength(args(R"({"step":3,"through":5})"), std::nullopt), 3);
    EXPECT_EQ(AITutorialArgs::runLength(args(R"({"step":3,"through":null})"), std::nullopt), 1);
    const auto insert = StepFix::insert(TutorialStep{});
    EXPECT_EQ(AITutorialArgs::runLength(args(R"({"step":3,"through":3})"), insert), 1);
    EXPECT_EQ(AITutorialArgs::take(args("null")), (AITutorialArgs::Take{3, std::nullopt, std::nullopt, false}));
    EXPECT_EQ(AITutorialArgs::take(args(R"({"countdown":0,"display":true,"camera":false,"microphone":null})")),
              (AITutorialArgs::Take{0, false, std::nullopt, true}));

    const std::string step = R"({"id":"s9","action":{"kind":"key","combo":"escape"},"narration":"Close it."})";
    const auto replace = AITutorialArgs::fix(args(R"({"skip":false,"replace":)" + step + "}"));
    ASSERT_TRUE(replace);
    EXPECT_EQ(replace->kind, StepFix::Kind::replace);
    EXPECT_EQ(replace->step.action, TutorialAction::key("escape"));
    EXPECT_EQ(AITutorialArgs::fix(args(R"({"skip":true,"insert":null})"))->kind, StepFix::Kind::skip);
}

TEST(AITutorialArgs, RefusesWrongArgumentsWithTheirTexts) {
    const std::string stepText = "step must be the step's number, counting from 1.";
    const std::string sessionText = "Give the session id tavrin_submit_script returned as \"session\".";
    const std::string elementText = "element must be an element number (the #12 in tavrin_read_screen's list).";
    const auto insert = StepFix::insert(TutorialStep{});
    const std::vector<std::pair<std::function<void()>, std::string>> cases{
        {[] { AITutorialArgs::stepIndex(args("null")); }, stepText},
        {[] { AITutorialArgs::stepIndex(args(R"({"step":0})")); }, stepText},
        {[] { AITutorialArgs::stepIndex(args(R"({"step":-3})")); }, stepText},
        {[] { AITutorialArgs::stepIndex(args(R"({"step":1.5})")); }, stepText},
        {[] { AITutorialArgs::stepIndex(args(R"({"step":"1"})")); }, stepText},
        {[] { AITutorialArgs::session(args("null")); }, sessionText},
        {[] { AITutorialArgs::session(args(R"({"session":"abc"})")); }, sessionText},
        {[] { AITutorialArgs::session(args(R"({"session":5})")); }, sessionText},
        {[] { AITutorialArgs::element(args(R"({"element":-1})")); }, elementText},
        {[] { AITutorialArgs::element(args(R"({"element":"2"})")); }, elementText},
        {[] { AITutorialArgs::fix(args(R"({"skip":true,"insert":{}})")); }, "Give at most one of replace, insert or skip."},
        {[] { AITutorialArgs::fix(args(R"({"replace":{},"insert":{}})")); }, "Give at most one of replace, insert or skip."},
        {[] { AITutorialArgs::fix(args(R"({"skip":"yes"})")); }, "skip must be true or false."},
        {[] { AITutorialArgs::fix(args(R"({"skip":1})")); }, "skip must be true or false."},
        {[] { AITutorialArgs::fix(args(R"({"insert":5})")); }, "Give insert as a step, in the form tavrin_submit_script takes."},
        {[] { AITutorialArgs::fix(args(R"({"replace":[]})")); }, "Give replace as a step, in the form tavrin_submit_script takes."},
        {[] { AITutorialArgs::fix(args(R"({"replace":{"id":"s1","action":{"kind":"wait"},"narration":""}})")); },
         "action: A wait needs \"ms\"."},
        {[] { AITutorialArgs::fix(args(R"({"insert":{"id":"s1","action":{"kind":"wait","ms":5}}})")); },
         "The script needs \"narration\"."},
        {[] { AITutorialArgs::runLength(args(R"({"step":3,"through":2})"), std::nullopt); },
         "through must be a step number, the step's or one after it."},
        {[] { AITutorialArgs::runLength(args(R"({"step":3,"through":3.5})"), std::nullopt); },
         "through must be a step number, the step's or one after it."},
        {[] { AITutorialArgs::runLength(args(R"({"through":3})"), std::nullopt); }, stepText},
        {[&] { AITutorialArgs::runLength(args(R"({"step":3,"through":5})"), insert); },
         "Send an insert on its own, without through; the steps after it are numbered one higher."},
        {[] { AITutorialArgs::take(args(R"({"countdown":11})")); }, "countdown must be a whole number from 0 to 10."},
        {[] { AITutorialArgs::take(args(R"({"countdown":"3"})")); }, "countdown must be a whole number from 0 to 10."},
        {[] { AITutorialArgs::take(args(R"({"display":1})")); }, "display must be true or false."},
        {[] { AITutorialArgs::take(args(R"({"camera":"on"})")); },
         "camera must be true or false, or left out to follow Tavrin's recording bar."},
        {[] { AITutorialArgs::take(args(R"({"microphone":0})")); },
         "microphone must be true or false, or left out to follow Tavrin's recording bar."},
    };
    for (const auto& [read, message] : cases) {
        EXPECT_EQ(refusal(read), message);
    }
}

const std::string validStep = R"({"id":"s1","action":{"kind":"click","target":{"title":"New"}},"narration":"Click New."})";

std::string script(const std::string& steps, const std::string& extra = "") {
    return R"({"app_bundle_id":"com.apple.Notes","app_name":"Notes","summary":{"title":"Make a note"},"steps":)" + steps +
           extra + "}";
}

TEST(AITutorialArgs, ScriptDecodingErrorsBecomeSentences) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {script("[" + validStep + R"(,{"id":"s2","action":{"kind":"wait","ms":1}}])"), "The script needs \"steps[1].narration\"."},
        {script(R"("first do this")"), "steps must be Array."},
        {script("[" + validStep + R"(,{"id":"s2","action":{"kind":5},"narration":""}])"), "steps[1].action.kind must be text."},
        {script(R"([{"id":null,"action":{"kind":"wait","ms":1},"narration":""}])"), "steps[0].id must be text."},
        {script(R"([{"id":"s","action":{"kind":"wait","ms":"1"},"narration":""}])"), "steps[0].action.ms must be a number."},
        {script(R"([{"id":"s","action":{"kind":"tap"},"narration":""}])"),
         "steps[0].action: Unknown action kind \"tap\"; use click, double_click, type, key, scroll, drag, wait, focus_app or show."},
        {script(R"([{"id":"s","action":{"kind":"click"},"narration":""}])"), "steps[0].action: A click needs a \"target\"."},
        {script(R"([{"id":"s","action":{"kind":"show","screen":"settings","tab":"General"},"narration":""}])"),
         "steps[0].action: A show step's tab must be one of general, recording, screenshots, shortcuts, ai, links."},
        {script(R"([{"id":"s","action":{"kind":"focus_app"},"narration":"","app_name":"Mail"}])"),
         "steps[0]: A step in another app needs both \"app_bundle_id\" and \"app_name\"."},
        {script("[" + validStep + "]", R"(,"output":"slides")"), "output: output must be \"video\" or \"screenshots\"."},
        {R"({"app_name":"Notes","steps":[]})", "The script needs \"app_bundle_id\"."},
    };
    for (const auto& [text, message] : cases) {
        EXPECT_EQ(refusal([&] { AITutorialArgs::script(args(text)); }), message) << text;
    }
    // Validation runs on what decodes, and its own error passes through.
    EXPECT_THROW(AITutorialArgs::script(args(script("[]"))), TutorialScript::Invalid);
    const auto read = AITutorialArgs::script(args(script("[" + validStep + "]", R"(,"unknown":1,"output":null)")));
    EXPECT_EQ(read.output, TutorialOutput::video);
    EXPECT_EQ(read.steps.size(), 1u);
}

}  // namespace
}  // namespace tavrin
