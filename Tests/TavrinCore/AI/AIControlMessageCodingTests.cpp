#include <gtest/gtest.h>

#include <cmath>

#include "TavrinCore/AI/AIControlReply.h"
#include "TavrinCore/AI/AIControlRequest.h"
#include "TavrinCore/Foundation/JSONTree.h"
#include "TavrinCore/Platform/UnixSocket.h"

namespace tavrin {
namespace {

const UUID session = *UUID::parse("0F8E2B6A-5C1D-4E7F-9A3B-2C4D6E8F0A1B");

template <class T>
T decoded(const std::string& text) {
    return JSONTree::decode<T>(JSONTree::parse(text));
}

template <class T>
std::string line(const T& value) {
    const std::string text = UnixSocket::encodeLine(value);
    EXPECT_EQ(text.back(), '\n');
    EXPECT_EQ(text.find('\n'), text.size() - 1);
    return text.substr(0, text.size() - 1);
}

TEST(AIControlRequestCoding, WritesTheWorkedExamples) {
    EXPECT_EQ(line(AIControlRequest::status()), R"({"status":{}})");
    EXPECT_EQ(line(AIControlRequest::startRecording(AIRecordTarget::window(4242), 3)),
              R"({"startRecording":{"_0":{"window":{"id":4242}},"countdown":3}})");
    EXPECT_EQ(line(AIControlRequest::waitForRecording(600)), R"({"waitForRecording":{"timeoutS":600}})");
    EXPECT_EQ(line(AIControlRequest::readScreen(session)),
              R"({"readScreen":{"session":"0F8E2B6A-5C1D-4E7F-9A3B-2C4D6E8F0A1B"}})");
    EXPECT_EQ(JSONTree::parse(line(AIControlRequest::beginGuide(session, std::nullopt, Size{16, 10},
                                                                GuideAppearance::dark, std::nullopt))),
              JSONTree::parse(R"({"beginGuide":{"session":"0F8E2B6A-5C1D-4E7F-9A3B-2C4D6E8F0A1B","aspect":[16,10],"appearance":"dark"}})"));
}

TEST(AIControlRequestCoding, EveryCaseRoundTrips) {
    TutorialScript script;
    script.appBundleID = "com.apple.Notes";
    script.appName = "Notes";
    script.summary = TutorialSummary{"Make a note", std::nullopt};
    script.steps = {TutorialStep{"s1", TutorialAction::click(ElementTarget{"button", "New", std::nullopt}), "Click New.",
                                 std::nullopt, std::nullopt}};
    GuideShotRequest shot;
    shot.session = session;
    shot.path = "/tmp/guide/01.png";
    shot.format = "png";
    shot.stepIndex = 0;
    shot.mark = GuideMark::arrow;
    shot.blur = {GuideBlur::ofElement(12), GuideBlur::ofRect(Rect(100, 200, 300, 40))};
    shot.crop = Rect(1, 2, 3, 4);
    shot.aspect = Size{16, 10};
    const std::vector<AIControlRequest> requests{
        AIControlRequest::status(),
        AIControlRequest::listWindows(),
        AIControlRequest::startRecording(AIRecordTarget::area(0, 0, 800.5, 600), 0),
        AIControlRequest::stopRecording(),
        AIControlRequest::waitForRecording(12.5),
        AIControlRequest::isProjectOpen("/p/A.tavrin"),
        AIControlRequest::openProject("/p/B.tavrin"),
        AIControlRequest::submitScript(script),
        AIControlRequest::readScreen(session, "Inbox"),
        AIControlRequest::performStep(session, 2, 12, true, StepFix::replace(script.steps[0])),
        AIControlRequest::performStep(session, 3, std::nullopt, false, StepFix::skip()),
        AIControlRequest::beginTake(session, 3, true, std::nullopt, false),
        AIControlRequest::beginGuide(session, "#1e1e2e", Size{1, 1}, GuideAppearance::light,
                                     GuideWindowFrame{Point{10, 20}, Size{800, 600}}),
        AIControlRequest::takeScreenshot(shot),
        AIControlRequest::endSession(session),
        AIControlRequest::sessionStatus(session),
        AIControlRequest::startDemonstration(AIRecordTarget::display(1), 10),
        AIControlRequest::waitForDemonstration(600),
        AIControlRequest::exportLink("/p/C.tavrin", "Launch"),
        AIControlRequest::startRecording(AIRecordTarget::apps(std::nullopt), 3),
    };
    for (const auto& request : requests) {
        EXPECT_EQ(decoded<AIControlRequest>(line(request)), request) << line(request);
    }
    EXPECT_NE(AIControlRequest::performStep(session, 2, 12, true, std::nullopt),
              AIControlRequest::performStep(session, 2, 12, false, std::nullopt));
}

TEST(AIControlRequestCoding, DecodingRules) {
    const std::vector<std::string> good{
        R"({"status":{"extra":1}})",
        R"({"status":{},"note":"x"})",
        R"({"performStep":{"session":"0f8e2b6a-5c1d-4e7f-9a3b-2c4d6e8f0a1b","index":0,"screenshot":false,"elementRef":null,"fix":null}})",
        R"({"beginTake":{"session":"0F8E2B6A-5C1D-4E7F-9A3B-2C4D6E8F0A1B","countdown":3,"display":false}})",
        R"({"readScreen":{"session":"0F8E2B6A-5C1D-4E7F-9A3B-2C4D6E8F0A1B","windowTitle":null}})",
        R"({"startRecording":{"_0":{"display":{}},"countdown":3}})",
        R"({"beginGuide":{"session":"0F8E2B6A-5C1D-4E7F-9A3B-2C4D6E8F0A1B","aspect":[16,10,4]}})",
    };
    for (const auto& text : good) {
        EXPECT_NO_THROW(decoded<AIControlRequest>(text)) << text;
    }
    const auto performStep = decoded<AIControlRequest>(good[2]);
    EXPECT_EQ(performStep.elementRef, std::nullopt);
    EXPECT_EQ(performStep.fix, std::nullopt);
    EXPECT_EQ(decoded<AIControlRequest>(good[3]).camera, std::nullopt);
    EXPECT_EQ(line(decoded<AIControlRequest>(good[4])), R"({"readScreen":{"session":"0F8E2B6A-5C1D-4E7F-9A3B-2C4D6E8F0A1B"}})");
    EXPECT_EQ(decoded<AIControlRequest>(good[5]).target, AIRecordTarget::display(std::nullopt));
    EXPECT_EQ(decoded<AIControlRequest>(good[6]).aspect, (Size{16, 10}));

    const std::vector<std::string> bad{
        R"({"status":null})", R"({"status":true})", R"({"status":[]})", R"({})", R"({"status":{},"listWindows":{}})",
        R"({"Status":{}})", R"([])",
        R"({"performStep":{"session":"0F8E2B6A-5C1D-4E7F-9A3B-2C4D6E8F0A1B","index":0}})",
        R"({"beginTake":{"session":"0F8E2B6A-5C1D-4E7F-9A3B-2C4D6E8F0A1B","countdown":3}})",
        R"({"startRecording":{"_0":{"window":{}},"countdown":3}})",
        R"({"startRecording":{"_0":{"window":{"id":4294967296}},"countdown":3}})",
        R"({"startRecording":{"_0":{"window":{"id":-1}},"countdown":3}})",
        R"({"startRecording":{"_0":{"area":{"x":0,"y":0,"width":100}},"countdown":3}})",
        R"({"beginGuide":{"session":"0F8E2B6A-5C1D-4E7F-9A3B-2C4D6E8F0A1B","aspect":[16]}})",
        R"({"endSession":{"session":"not-a-uuid"}})",
        R"({"performStep":{"session":"0F8E2B6A-5C1D-4E7F-9A3B-2C4D6E8F0A1B","index":0,"screenshot":false,"fix":{"skip":{},"insert":{}}}})",
    };
    for (const auto& text : bad) {
        EXPECT_THROW(decoded<AIControlRequest>(text), DecodingError) << text;
    }
    try {
        decoded<AIControlRequest>(R"({"status":{},"listWindows":{}})");
    } catch (const DecodingError& error) {
        EXPECT_EQ(error.kind(), DecodingError::Kind::typeMismatch);
        EXPECT_EQ(error.reason(), "Invalid number of keys found, expected one.");
    }
}

TEST(AIControlReplyCoding, WorkedExamplesRoundTrip) {
    const std::vector<std::string> examples{
        R"({"ok":false,"message":"Tavrin didn't understand the request."})",
        R"({"ok":true,"status":{"recording":false,"screenRecordingAllowed":true,"accessibilityAllowed":true,"version":"dev","askBeforeEachRun":true}})",
        R"({"ok":true,"status":{"recording":true,"recordingSeconds":12.5,"screenRecordingAllowed":true,"accessibilityAllowed":false,"version":"2.1","askBeforeEachRun":false}})",
        R"({"ok":true,"windows":[{"id":4242,"app":"Notes","title":"Groceries","x":120,"y":80,"width":900,"height":640}],"displays":[{"id":1,"name":"Display 1","main":true,"x":0,"y":0,"width":1512,"height":982}]})",
        R"({"ok":true,"screenshotPath":"/tmp/tavrin-ai-screen-0F8E2B6A-5C1D-4E7F-9A3B-2C4D6E8F0A1B.png","sessionPhase":"recording","imagePath":"/tmp/guide/step-1.png","shotPath":"/tmp/guide/step-1.tavrinshot","pixelSize":[2880,1800]})",
        R"({"ok":true,"screen":{"appName":"Notes","windowTitle":"","windowFrame":[[0,25],[800,600]],"elements":[{"ref":3,"role":"button","title":"Export","frame":[[480,288],[64,24]],"enabled":true,"focused":false}],"note":"n"},"step":"performed","guide":true})",
        R"~({"ok":true,"draft":{"apps":[{"bundle_id":"com.apple.Notes","name":"Notes"}],"steps":[{"id":"s1","action":{"kind":"click","target":{"title":"New"}},"app_bundle_id":"com.apple.Notes","app_name":"Notes","window":"","ms":1200.5},{"id":"s2","app_bundle_id":"a","app_name":"A","window":"Login","ms":2000,"note":"typed into a password field (not noted)"}],"duration_ms":5000},"projectPath":"/p/Demo.tavrin"})~",
        R"({"ok":true,"guideShots":[],"approvalSkipped":true,"linkURL":"https://x.test/s/1","durationMs":65300,"notes":["a"]})",
        R"({"ok":true,"guide":false})",
    };
    for (const auto& text : examples) {
        const auto reply = decoded<AIControlReply>(text);
        EXPECT_EQ(JSONTree::parse(line(reply)), JSONTree::parse(text)) << text;
        EXPECT_EQ(decoded<AIControlReply>(line(reply)), reply);
    }
    EXPECT_NE(decoded<AIControlReply>(R"({"ok":true,"guideShots":[]})"), decoded<AIControlReply>(R"({"ok":true})"));
    EXPECT_EQ(line(decoded<AIControlReply>(R"({"ok":true,"message":null,"later":{"a":1}})")), R"({"ok":true})");
    AIControlReply a = decoded<AIControlReply>(R"({"ok":true,"durationMs":1000})");
    EXPECT_NE(a, decoded<AIControlReply>(R"({"ok":true,"durationMs":1000.5})"));
    a.durationMs = std::nan("");
    EXPECT_NE(a, a);
    EXPECT_EQ(UnixSocket::encodeLine(a), "\n");
    EXPECT_EQ(line(AIControlReply::failure("x")), R"({"message":"x","ok":false})");
}

TEST(AIControlReplyCoding, RefusesWhatIsNotAReply) {
    const std::vector<std::string> bad{
        R"({})", R"({"ok":null})", R"({"ok":"true"})", R"({"ok":1})", R"([])",
        R"({"ok":true,"windows":[{"id":1,"app":"A","x":0,"y":0,"width":1,"height":1}]})",
        R"({"ok":true,"windows":[{"id":4294967296,"app":"A","title":"","x":0,"y":0,"width":1,"height":1}]})",
        R"({"ok":true,"displays":[{"id":-1,"name":"D","main":true,"x":0,"y":0,"width":1,"height":1}]})",
        R"({"ok":true,"pixelSize":[2880.5,1800]})",
        R"({"ok":true,"status":{"recording":false,"screenRecordingAllowed":true,"accessibilityAllowed":true}})",
        R"({"ok":true,"message":5})",
    };
    for (const auto& text : bad) {
        EXPECT_THROW(decoded<AIControlReply>(text), DecodingError) << text;
    }
    EXPECT_EQ(decoded<AIControlReply>(R"({"ok":true,"pixelSize":[2880,1800,1]})").pixelSize->size(), 3u);
    EXPECT_EQ(decoded<AIControlReply>(R"({"ok":true,"windows":[{"id":1,"app":"A","title":"","x":120.5,"y":0,"width":1,"height":1}]})")
                  .windows->front()
                  .note,
              std::nullopt);
    EXPECT_EQ(decoded<AIControlReply>(R"({"ok":true,"status":{"recording":false,"screenRecordingAllowed":true,"accessibilityAllowed":true,"version":"1"}})")
                  .status->askBeforeEachRun,
              std::nullopt);
}

}  // namespace
}  // namespace tavrin
