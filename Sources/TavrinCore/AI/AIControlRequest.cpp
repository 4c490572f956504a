#include "TavrinCore/AI/AIControlRequest.h"

#include <array>

#include "TavrinCore/AI/AIDecoding.h"
#include "TavrinCore/Foundation/GeometryCoding.h"

namespace tavrin {

using AIDecoding::required;

namespace {

constexpr std::array<std::string_view, 18> caseNames{
    "status",       "listWindows",    "startRecording", "stopRecording", "waitForRecording", "isProjectOpen",
    "openProject",  "submitScript",   "readScreen",     "performStep",   "beginTake",        "beginGuide",
    "takeScreenshot", "endSession",   "sessionStatus",  "startDemonstration", "waitForDemonstration", "exportLink",
};

}  // namespace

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

std::string_view AIControlRequest::caseName(Kind kind) { return caseNames[static_cast<std::size_t>(kind)]; }

AIControlRequest AIControlRequest::decode(const JSONDecoder& decoder) {
    if (!decoder.tree().isObject()) {
        decoder.typeMismatch("Dictionary");
    }
    int found = 0;
    std::size_t which = 0;
    for (std::size_t i = 0; i < caseNames.size(); ++i) {
        if (decoder.contains(caseNames[i])) {
            ++found;
            which = i;
        }
    }
    if (found != 1) {
        decoder.fail(DecodingError::Kind::typeMismatch, "Invalid number of keys found, expected one.");
    }
    const auto kind = static_cast<Kind>(which);
    const JSONDecoder p = AIDecoding::casePayload(decoder, caseNames[which]);
    switch (kind) {
    case Kind::status:
    case Kind::listWindows:
    case Kind::stopRecording: return make(kind);
    case Kind::startRecording:
    case Kind::startDemonstration: {
        AIControlRequest request = startRecording(required<AIRecordTarget>(p, "_0"), required<std::int64_t>(p, "countdown"));
        request.kind = kind;
        return request;
    }
    case Kind::waitForRecording:
    case Kind::waitForDemonstration: {
        AIControlRequest request = waitForRecording(required<double>(p, "timeoutS"));
        request.kind = kind;
        return request;
    }
    case Kind::isProjectOpen:
    case Kind::openProject: {
        AIControlRequest request = isProjectOpen(required<std::string>(p, "path"));
        request.kind = kind;
        return request;
    }
    case Kind::submitScript: return submitScript(required<TutorialScript>(p, "_0"));
    case Kind::readScreen: return readScreen(required<UUID>(p, "session"), p.optional<std::string>("windowTitle"));
    case Kind::performStep: {
        const auto session = required<UUID>(p, "session");
        const auto index = required<std::int64_t>(p, "index");
        const auto elementRef = p.optional<std::int64_t>("elementRef");
        const auto screenshot = required<bool>(p, "screenshot");
        return performStep(session, index, elementRef, screenshot, p.optional<StepFix>("fix"));
    }
    case Kind::beginTake: {
        const auto session = required<UUID>(p, "session");
        const auto countdown = required<std::int64_t>(p, "countdown");
        const auto camera = p.optional<bool>("camera");
        const auto microphone = p.optional<bool>("microphone");
        return beginTake(session, countdown, camera, microphone, required<bool>(p, "display"));
    }
    case Kind::beginGuide: {
        const auto session = required<UUID>(p, "session");
        const auto background = p.optional<std::string>("background");
        std::optional<Size> aspect;
        if (p.hasValue("aspect")) {
            aspect = GeometryCoding::decodeSize(p.member("aspect"));
        }
        const auto appearance = p.optional<GuideAppearance>("appearance");
        return beginGuide(session, background, aspect, appearance, p.optional<GuideWindowFrame>("window"));
    }
    case Kind::takeScreenshot: return takeScreenshot(required<GuideShotRequest>(p, "_0"));
    case Kind::endSession: return endSession(required<UUID>(p, "session"));
    case Kind::sessionStatus: return sessionStatus(required<UUID>(p, "session"));
    case Kind::exportLink: {
        const auto path = required<std::string>(p, "path");
        return exportLink(path, p.optional<std::string>("title"));
    }
    }
    return make(kind);
}

JSONTree AIControlRequest::encode() const {
    JSONObjectEncoder p;
    switch (kind) {
    case Kind::status:
    case Kind::listWindows:
    case Kind::stopRecording: break;
    case Kind::startRecording:
    case Kind::startDemonstration:
        p.required("_0", target);
        p.required("countdown", countdown);
        break;
    case Kind::waitForRecording:
    case Kind::waitForDemonstration: p.required("timeoutS", timeoutS); break;
    case Kind::isProjectOpen:
    case Kind::openProject: p.required("path", path); break;
    case Kind::submitScript: p.required("_0", script); break;
    case Kind::readScreen:
        p.required("session", session);
        p.optional("windowTitle", windowTitle);
        break;
    case Kind::performStep:
        p.required("session", session);
        p.required("index", index);
        p.optional("elementRef", elementRef);
        p.required("screenshot", screenshot);
        p.optional("fix", fix);
        break;
    case Kind::beginTake:
        p.required("session", session);
        p.required("countdown", countdown);
        p.optional("camera", camera);
        p.optional("microphone", microphone);
        p.required("display", display);
        break;
    case Kind::beginGuide:
        p.required("session", session);
        p.optional("background", background);
        if (aspect) {
            p.raw("aspect", GeometryCoding::encode(*aspect));
        }
        p.optional("appearance", appearance);
        p.optional("window", window);
        break;
    case Kind::takeScreenshot: p.required("_0", shot); break;
    case Kind::endSession:
    case Kind::sessionStatus: p.required("session", session); break;
    case Kind::exportLink:
        p.required("path", path);
        p.optional("title", title);
        break;
    }
    return JSONTree(JSONTree::Object{{std::string(caseName(kind)), std::move(p).tree()}});
}

}  // namespace tavrin
