#include "TavrinCore/AI/AIControlRequest.h"

namespace tavrin {

AIControlRequest AIControlRequest::startRecording(AIRecordTarget target, std::int64_t countdown) {
    AIControlRequest request = make(Kind::startRecording);
    request.target = target;
    request.countdown = countdown;
    return request;
}

AIControlRequest AIControlRequest::waitForRecording(double timeoutS) {
    AIControlRequest request = make(Kind::waitForRecording);
    request.timeoutS = timeoutS;
    return request;
}

AIControlRequest AIControlRequest::isProjectOpen(std::string path) {
    AIControlRequest request = make(Kind::isProjectOpen);
    request.path = std::move(path);
    return request;
}

AIControlRequest AIControlRequest::openProject(std::string path) {
    AIControlRequest request = make(Kind::openProject);
    request.path = std::move(path);
    return request;
}

AIControlRequest AIControlRequest::submitScript(TutorialScript script) {
    AIControlRequest request = make(Kind::submitScript);
    request.script = std::move(script);
    return request;
}

AIControlRequest AIControlRequest::readScreen(UUID session, std::optional<std::string> windowTitle) {
    AIControlRequest request = make(Kind::readScreen);
    request.session = session;
    request.windowTitle = std::move(windowTitle);
    return request;
}

AIControlRequest AIControlRequest::performStep(UUID session, std::int64_t index, std::optional<std::int64_t> elementRef,
                                               bool screenshot, std::optional<StepFix> fix) {
    AIControlRequest request = make(Kind::performStep);
    request.session = session;
    request.index = index;
    request.elementRef = elementRef;
    request.screenshot = screenshot;
    request.fix = std::move(fix);
    return request;
}

AIControlRequest AIControlRequest::beginTake(UUID session, std::int64_t countdown, std::optional<bool> camera,
                                             std::optional<bool> microphone, bool display) {
    AIControlRequest request = make(Kind::beginTake);
    request.session = session;
    request.countdown = countdown;
    request.camera = camera;
    request.microphone = microphone;
    request.display = display;
    return request;
}

AIControlRequest AIControlRequest::beginGuide(UUID session, std::optional<std::string> background,
                                              std::optional<Size> aspect, std::optional<GuideAppearance> appearance,
                                              std::optional<GuideWindowFrame> window) {
    AIControlRequest request = make(Kind::beginGuide);
    request.session = session;
    request.background = std::move(background);
    request.aspect = aspect;
    request.appearance = appearance;
    request.window = std::move(window);
    return request;
}

AIControlRequest AIControlRequest::takeScreenshot(GuideShotRequest shot) {
    AIControlRequest request = make(Kind::takeScreenshot);
    request.shot = std::move(shot);
    return request;
}

AIControlRequest AIControlRequest::endSession(UUID session) {
    AIControlRequest request = make(Kind::endSession);
    request.session = session;
    return request;
}

AIControlRequest AIControlRequest::sessionStatus(UUID session) {
    AIControlRequest request = make(Kind::sessionStatus);
    request.session = session;
    return request;
}

AIControlRequest AIControlRequest::startDemonstration(AIRecordTarget target, std::int64_t countdown) {
    AIControlRequest request = startRecording(target, countdown);
    request.kind = Kind::startDemonstration;
    return request;
}

AIControlRequest AIControlRequest::waitForDemonstration(double timeoutS) {
    AIControlRequest request = waitForRecording(timeoutS);
    request.kind = Kind::waitForDemonstration;
    return request;
}

AIControlRequest AIControlRequest::exportLink(std::string path, std::optional<std::string> title) {
    AIControlRequest request = make(Kind::exportLink);
    request.path = std::move(path);
    request.title = std::move(title);
    return request;
}

}  // namespace tavrin
