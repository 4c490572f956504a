#include "TavrinCore/AI/AIRecordTarget.h"

#include "TavrinCore/AI/AIDecoding.h"

namespace tavrin {

using AIDecoding::required;

AIRecordTarget AIRecordTarget::decode(const JSONDecoder& decoder) {
    const std::string name = AIDecoding::caseName(decoder, {"display", "window", "area", "apps"});
    const JSONDecoder payload = AIDecoding::casePayload(decoder, name);
    if (name == "display") {
        return display(payload.optional<std::uint32_t>("id"));
    }
    if (name == "window") {
        return window(required<std::uint32_t>(payload, "id"));
    }
    if (name == "area") {
        return area(required<double>(payload, "x"), required<double>(payload, "y"), required<double>(payload, "width"),
                    required<double>(payload, "height"));
    }
    return apps(payload.optional<std::uint32_t>("display"));
}

JSONTree AIRecordTarget::encode() const {
    JSONObjectEncoder payload;
    const char* name = "display";
    switch (kind) {
    case Kind::display: payload.optional("id", displayID); break;
    case Kind::window:
        name = "window";
        payload.required("id", windowID);
        break;
    case Kind::area:
        name = "area";
        payload.required("x", x);
        payload.required("y", y);
        payload.required("width", width);
        payload.required("height", height);
        break;
    case Kind::apps:
        name = "apps";
        payload.optional("display", displayID);
        break;
    }
    return JSONTree(JSONTree::Object{{name, std::move(payload).tree()}});
}

}  // namespace tavrin
