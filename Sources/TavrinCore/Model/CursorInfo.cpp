#include "TavrinCore/Model/CursorInfo.h"

namespace tavrin {

CursorInfo::HotSpot CursorInfo::HotSpot::decode(const JSONDecoder& decoder) {
    return {decoder.required<double>("x"), decoder.required<double>("y")};
}

JSONTree CursorInfo::HotSpot::encode() const {
    JSONObjectEncoder encoder;
    encoder.required("x", x);
    encoder.required("y", y);
    return std::move(encoder).tree();
}

CursorInfo::Size CursorInfo::Size::decode(const JSONDecoder& decoder) {
    return {decoder.required<double>("width"), decoder.required<double>("height")};
}

JSONTree CursorInfo::Size::encode() const {
    JSONObjectEncoder encoder;
    encoder.required("width", width);
    encoder.required("height", height);
    return std::move(encoder).tree();
}

CursorInfo CursorInfo::decode(const JSONDecoder& decoder) {
    CursorInfo info;
    info.id = decoder.required<std::string>("id");
    info.hotSpot = decoder.required<HotSpot>("hotSpot");
    info.standardSize = decoder.required<Size>("standardSize");
    info.systemCursor = decoder.optional<bool>("systemCursor");
    return info;
}

JSONTree CursorInfo::encode() const {
    JSONObjectEncoder encoder;
    encoder.required("id", id);
    encoder.required("hotSpot", hotSpot);
    encoder.required("standardSize", standardSize);
    encoder.optional("systemCursor", systemCursor);
    return std::move(encoder).tree();
}

}  // namespace tavrin
