#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "TavrinCore/AI/AIRecordTarget.h"
#include "TavrinCore/AI/GuideShotRequest.h"
#include "TavrinCore/AI/StepFix.h"
#include "TavrinCore/AI/TutorialScript.h"
#include "TavrinCore/Foundation/Geometry.h"
#include "TavrinCore/Foundation/GeometryCoding.h"
#include "TavrinCore/Foundation/JSONFields.h"
#include "TavrinCore/Foundation/UUID.h"

namespace tavrin {

// The one request an MCP tool sends to the running application over the AI control socket. A tagged union: the
// payload fields of the other cases keep their defaults. On the wire it is an object whose only member is the case
// name, holding an object of the case's values ("_0" for an unlabelled one).
struct AIControlRequest {
    enum class Kind {
        status,
        listWindows,
        startRecording,
        stopRecording,
        waitForRecording,
        isProjectOpen,
        openProject,
        submitScript,
        readScreen,
        performStep,
        beginTake,
        beginGuide,
        takeScreenshot,
        endSession,
        sessionStatus,
        startDemonstration,
        waitForDemonstration,
        exportLink,
    };

    Kind kind = Kind::status;
    AIRecordTarget target;                      // startRecording, startDemonstration
    std::int64_t countdown = 0;                 // startRecording, startDemonstration, beginTake
    double timeoutS = 0;                        // waitForRecording, waitForDemonstration
    std::string path;                           // isProjectOpen, openProject, exportLink
    std::optional<std::string> title;           // exportLink
    TutorialScript script;                      // submitScript
    UUID session;                               // session cases
    std::optional<std::string> windowTitle;     // readScreen
    std::int64_t index = 0;                     // performStep
    std::optional<std::int64_t> elementRef;     // performStep
    bool screenshot = false;                    // performStep
    std::optional<StepFix> fix;                 // performStep
    std::optional<bool> camera;                 // beginTake
    std::optional<bool> microphone;             // beginTake
    bool display = false;                       // beginTake
    std::optional<std::string> background;      // beginGuide
    std::optional<Size> aspect;                 // beginGuide
    std::optional<GuideAppearance> appearance;  // beginGuide
    std::optional<GuideWindowFrame> window;     // beginGuide
    GuideShotRequest shot;                      // takeScreenshot

    static AIControlRequest status() { return make(Kind::status); }
    static AIControlRequest listWindows() { return make(Kind::listWindows); }
    static AIControlRequest startRecording(AIRecordTarget target, std::int64_t countdown);
    static AIControlRequest stopRecording() { return make(Kind::stopRecording); }
    static AIControlRequest waitForRecording(double timeoutS);
    static AIControlRequest isProjectOpen(std::string path);
    static AIControlRequest openProject(std::string path);
    static AIControlRequest submitScript(TutorialScript script);
    static AIControlRequest readScreen(UUID session, std::optional<std::string> windowTitle = std::nullopt);
    static AIControlRequest performStep(UUID session, std::int64_t index, std::optional<std::int64_t> elementRef,
                                       bool screenshot, std::optional<StepFix> fix);
    static AIControlRequest beginTake(UUID session, std::int64_t countdown, std::optional<bool> camera,
                                      std::optional<bool> microphone, bool display);
    static AIControlRequest beginGuide(UUID session, std::optional<std::string> background, std::optional<Size> aspect,
                                       std::optional<GuideAppearance> appearance,
                                       std::optional<GuideWindowFrame> window);
    static AIControlRequest takeScreenshot(GuideShotRequest shot);
    static AIControlRequest endSession(UUID session);
    static AIControlRequest sessionStatus(UUID session);
    static AIControlRequest startDemonstration(AIRecordTarget target, std::int64_t countdown);
    static AIControlRequest waitForDemonstration(double timeoutS);
    static AIControlRequest exportLink(std::string path, std::optional<std::string> title);

    static constexpr std::array<std::string_view, 18> jsonCaseNames{
        "status",        "listWindows",        "startRecording",       "stopRecording", "waitForRecording",
        "isProjectOpen", "openProject",        "submitScript",         "readScreen",    "performStep",
        "beginTake",     "beginGuide",         "takeScreenshot",       "endSession",    "sessionStatus",
        "startDemonstration", "waitForDemonstration", "exportLink",
    };
    // The case name on the wire, such as "startRecording".
    static std::string_view caseName(Kind kind) { return jsonCaseNames[static_cast<std::size_t>(kind)]; }

    static constexpr bool jsonNullNamesType = true;
    template <class Self, class Visit>
    static void forEachField(Self& self, Visit&& visit) {
        using jsonfields::inCases;
        using K = Kind;
        visit("_0", self.target, inCases(K::startRecording, K::startDemonstration));
        visit("session", self.session,
              inCases(K::readScreen, K::performStep, K::beginTake, K::beginGuide, K::endSession, K::sessionStatus));
        visit("countdown", self.countdown, inCases(K::startRecording, K::startDemonstration, K::beginTake));
        visit("timeoutS", self.timeoutS, inCases(K::waitForRecording, K::waitForDemonstration));
        visit("path", self.path, inCases(K::isProjectOpen, K::openProject, K::exportLink));
        visit("title", self.title, inCases(K::exportLink));
        visit("windowTitle", self.windowTitle, inCases(K::readScreen));
        visit("index", self.index, inCases(K::performStep));
        visit("elementRef", self.elementRef, inCases(K::performStep));
        visit("screenshot", self.screenshot, inCases(K::performStep));
        visit("fix", self.fix, inCases(K::performStep));
        visit("camera", self.camera, inCases(K::beginTake));
        visit("microphone", self.microphone, inCases(K::beginTake));
        visit("display", self.display, inCases(K::beginTake));
        visit("background", self.background, inCases(K::beginGuide));
        visit("aspect", self.aspect, inCases(K::beginGuide));
        visit("appearance", self.appearance, inCases(K::beginGuide));
        visit("window", self.window, inCases(K::beginGuide));
        visit("_0", self.script, inCases(K::submitScript));
        visit("_0", self.shot, inCases(K::takeScreenshot));
    }
    TAVRIN_JSON_CASES(AIControlRequest)
    bool operator==(const AIControlRequest&) const = default;

private:
    static AIControlRequest make(Kind kind) {
        AIControlRequest request;
        request.kind = kind;
        return request;
    }
};

}  // namespace tavrin
