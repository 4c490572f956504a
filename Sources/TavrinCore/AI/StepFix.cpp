#include "TavrinCore/AI/StepFix.h"

#include "TavrinCore/AI/AIDecoding.h"

namespace tavrin {

StepFix StepFix::decode(const JSONDecoder& decoder) {
    const std::string name = AIDecoding::caseName(decoder, {"replace", "insert", "skip"});
    const JSONDecoder payload = AIDecoding::casePayload(decoder, name);
    if (name == "skip") {
        return skip();
    }
    auto step = AIDecoding::required<TutorialStep>(payload, "_0");
    return name == "replace" ? replace(std::move(step)) : insert(std::move(step));
}

JSONTree StepFix::encode() const {
    JSONTree::Object payload;
    if (kind != Kind::skip) {
        payload.emplace("_0", step.encode());
    }
    const char* name = kind == Kind::replace ? "replace" : kind == Kind::insert ? "insert" : "skip";
    return JSONTree(JSONTree::Object{{name, JSONTree(std::move(payload))}});
}

}  // namespace tavrin
