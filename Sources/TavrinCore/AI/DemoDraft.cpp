#include "TavrinCore/AI/DemoDraft.h"

#include "TavrinCore/AI/AIDecoding.h"

namespace tavrin {

using AIDecoding::required;

DemoApp DemoApp::decode(const JSONDecoder& decoder) {
    return DemoApp{required<std::string>(decoder, "bundle_id"), required<std::string>(decoder, "name")};
}

JSONTree DemoApp::encode() const {
    JSONObjectEncoder encoder;
    encoder.required("bundle_id", bundleID);
    encoder.required("name", name);
    return std::move(encoder).tree();
}

DraftStep DraftStep::decode(const JSONDecoder& decoder) {
    DraftStep step;
    step.id = required<std::string>(decoder, "id");
    step.action = decoder.optional<TutorialAction>("action");
    step.app = DemoApp{required<std::string>(decoder, "app_bundle_id"), required<std::string>(decoder, "app_name")};
    step.window = required<std::string>(decoder, "window");
    step.ms = required<double>(decoder, "ms");
    step.note = decoder.optional<std::string>("note");
    return step;
}

JSONTree DraftStep::encode() const {
    JSONObjectEncoder encoder;
    encoder.required("id", id);
    encoder.optional("action", action);
    encoder.required("app_bundle_id", app.bundleID);
    encoder.required("app_name", app.name);
    encoder.required("window", window);
    encoder.required("ms", ms);
    encoder.optional("note", note);
    return std::move(encoder).tree();
}

DemoDraft DemoDraft::decode(const JSONDecoder& decoder) {
    DemoDraft draft;
    draft.apps = required<std::vector<DemoApp>>(decoder, "apps");
    draft.steps = required<std::vector<DraftStep>>(decoder, "steps");
    draft.durationMs = required<double>(decoder, "duration_ms");
    return draft;
}

JSONTree DemoDraft::encode() const {
    JSONObjectEncoder encoder;
    encoder.required("apps", apps);
    encoder.required("steps", steps);
    encoder.required("duration_ms", durationMs);
    return std::move(encoder).tree();
}

}  // namespace tavrin
