#include "TavrinCore/AI/ScreenSnapshot.h"

#include "TavrinCore/AI/AIDecoding.h"
#include "TavrinCore/Foundation/GeometryCoding.h"

namespace tavrin {

using AIDecoding::required;

ScreenElement ScreenElement::decode(const JSONDecoder& decoder) {
    ScreenElement element;
    element.ref = required<std::int64_t>(decoder, "ref");
    element.role = required<std::string>(decoder, "role");
    element.title = required<std::string>(decoder, "title");
    element.value = decoder.optional<std::string>("value");
    element.frame = GeometryCoding::decodeRect(decoder.member("frame"));
    element.enabled = required<bool>(decoder, "enabled");
    element.focused = required<bool>(decoder, "focused");
    return element;
}

JSONTree ScreenElement::encode() const {
    JSONObjectEncoder encoder;
    encoder.required("ref", ref);
    encoder.required("role", role);
    encoder.required("title", title);
    encoder.optional("value", value);
    encoder.raw("frame", GeometryCoding::encode(frame));
    encoder.required("enabled", enabled);
    encoder.required("focused", focused);
    return std::move(encoder).tree();
}

ScreenSnapshot ScreenSnapshot::decode(const JSONDecoder& decoder) {
    ScreenSnapshot snapshot;
    snapshot.appName = required<std::string>(decoder, "appName");
    snapshot.windowTitle = required<std::string>(decoder, "windowTitle");
    snapshot.windowFrame = GeometryCoding::decodeRect(decoder.member("windowFrame"));
    snapshot.elements = required<std::vector<ScreenElement>>(decoder, "elements");
    snapshot.partialReason = decoder.optional<std::string>("partialReason");
    snapshot.note = decoder.optional<std::string>("note");
    return snapshot;
}

JSONTree ScreenSnapshot::encode() const {
    JSONObjectEncoder encoder;
    encoder.required("appName", appName);
    encoder.required("windowTitle", windowTitle);
    encoder.raw("windowFrame", GeometryCoding::encode(windowFrame));
    encoder.required("elements", elements);
    encoder.optional("partialReason", partialReason);
    encoder.optional("note", note);
    return std::move(encoder).tree();
}

}  // namespace tavrin
