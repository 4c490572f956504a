#include "TavrinCore/AI/AIControlReply.h"

#include "TavrinCore/AI/AIDecoding.h"

namespace tavrin {

using AIDecoding::required;

AIWindow AIWindow::decode(const JSONDecoder& decoder) {
    AIWindow window;
    window.id = required<std::uint32_t>(decoder, "id");
    window.app = required<std::string>(decoder, "app");
    window.title = required<std::string>(decoder, "title");
    window.x = required<double>(decoder, "x");
    window.y = required<double>(decoder, "y");
    window.width = required<double>(decoder, "width");
    window.height = required<double>(decoder, "height");
    window.note = decoder.optional<std::string>("note");
    return window;
}

JSONTree AIWindow::encode() const {
    JSONObjectEncoder encoder;
    encoder.required("id", id);
    encoder.required("app", app);
    encoder.required("title", title);
    encoder.required("x", x);
    encoder.required("y", y);
    encoder.required("width", width);
    encoder.required("height", height);
    encoder.optional("note", note);
    return std::move(encoder).tree();
}

AIDisplay AIDisplay::decode(const JSONDecoder& decoder) {
    AIDisplay display;
    display.id = required<std::uint32_t>(decoder, "id");
    display.name = required<std::string>(decoder, "name");
    display.main = required<bool>(decoder, "main");
    display.x = required<double>(decoder, "x");
    display.y = required<double>(decoder, "y");
    display.width = required<double>(decoder, "width");
    display.height = required<double>(decoder, "height");
    return display;
}

JSONTree AIDisplay::encode() const {
    JSONObjectEncoder encoder;
    encoder.required("id", id);
    encoder.required("name", name);
    encoder.required("main", main);
    encoder.required("x", x);
    encoder.required("y", y);
    encoder.required("width", width);
    encoder.required("height", height);
    return std::move(encoder).tree();
}

AIStatus AIStatus::decode(const JSONDecoder& decoder) {
    AIStatus status;
    status.recording = required<bool>(decoder, "recording");
    status.recordingSeconds = decoder.optional<double>("recordingSeconds");
    status.screenRecordingAllowed = required<bool>(decoder, "screenRecordingAllowed");
    status.accessibilityAllowed = required<bool>(decoder, "accessibilityAllowed");
    status.version = required<std::string>(decoder, "version");
    status.askBeforeEachRun = decoder.optional<bool>("askBeforeEachRun");
    return status;
}

JSONTree AIStatus::encode() const {
    JSONObjectEncoder encoder;
    encoder.required("recording", recording);
    encoder.optional("recordingSeconds", recordingSeconds);
    encoder.required("screenRecordingAllowed", screenRecordingAllowed);
    encoder.required("accessibilityAllowed", accessibilityAllowed);
    encoder.required("version", version);
    encoder.optional("askBeforeEachRun", askBeforeEachRun);
    return std::move(encoder).tree();
}

GuideShot GuideShot::decode(const JSONDecoder& decoder) {
    return GuideShot{required<std::string>(decoder, "path"), required<std::string>(decoder, "shotPath")};
}

JSONTree GuideShot::encode() const {
    JSONObjectEncoder encoder;
    encoder.required("path", path);
    encoder.required("shotPath", shotPath);
    return std::move(encoder).tree();
}

AIControlReply AIControlReply::failure(std::string message) {
    AIControlReply reply;
    reply.message = std::move(message);
    return reply;
}

AIControlReply AIControlReply::decode(const JSONDecoder& decoder) {
    AIControlReply reply;
    reply.ok = required<bool>(decoder, "ok");
    reply.message = decoder.optional<std::string>("message");
    reply.projectPath = decoder.optional<std::string>("projectPath");
    reply.windows = decoder.optional<std::vector<AIWindow>>("windows");
    reply.displays = decoder.optional<std::vector<AIDisplay>>("displays");
    reply.status = decoder.optional<AIStatus>("status");
    reply.session = decoder.optional<std::string>("session");
    reply.screen = decoder.optional<ScreenSnapshot>("screen");
    reply.screenshotPath = decoder.optional<std::string>("screenshotPath");
    reply.step = decoder.optional<std::string>("step");
    reply.sessionPhase = decoder.optional<std::string>("sessionPhase");
    reply.draft = decoder.optional<DemoDraft>("draft");
    reply.imagePath = decoder.optional<std::string>("imagePath");
    reply.shotPath = decoder.optional<std::string>("shotPath");
    reply.notes = decoder.optional<std::vector<std::string>>("notes");
    reply.guideShots = decoder.optional<std::vector<GuideShot>>("guideShots");
    reply.pixelSize = decoder.optional<std::vector<std::int64_t>>("pixelSize");
    reply.guide = decoder.optional<bool>("guide");
    reply.approvalSkipped = decoder.optional<bool>("approvalSkipped");
    reply.linkURL = decoder.optional<std::string>("linkURL");
    reply.durationMs = decoder.optional<double>("durationMs");
    return reply;
}

JSONTree AIControlReply::encode() const {
    JSONObjectEncoder encoder;
    encoder.required("ok", ok);
    encoder.optional("message", message);
    encoder.optional("projectPath", projectPath);
    encoder.optional("windows", windows);
    encoder.optional("displays", displays);
    encoder.optional("status", status);
    encoder.optional("session", session);
    encoder.optional("screen", screen);
    encoder.optional("screenshotPath", screenshotPath);
    encoder.optional("step", step);
    encoder.optional("sessionPhase", sessionPhase);
    encoder.optional("draft", draft);
    encoder.optional("imagePath", imagePath);
    encoder.optional("shotPath", shotPath);
    encoder.optional("notes", notes);
    encoder.optional("guideShots", guideShots);
    encoder.optional("pixelSize", pixelSize);
    encoder.optional("guide", guide);
    encoder.optional("approvalSkipped", approvalSkipped);
    encoder.optional("linkURL", linkURL);
    encoder.optional("durationMs", durationMs);
    return std::move(encoder).tree();
}

}  // namespace tavrin
