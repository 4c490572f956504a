#include "TavrinCore/Model/MouseEvent.h"

namespace tavrin {

MouseEvent MouseEvent::decode(const JSONDecoder& decoder) {
    MouseEvent event;
    event.type = decoder.required<std::string>("type");
    event.x = decoder.required<double>("x");
    event.y = decoder.required<double>("y");
    event.processTimeMs = decoder.required<double>("processTimeMs");
    event.unixTimeMs = decoder.optional<double>("unixTimeMs");
    event.cursorId = decoder.optional<std::string>("cursorId");
    event.button = decoder.optional<std::string>("button");
    event.activeModifiers = decoder.optional<std::vector<std::string>>("activeModifiers");
    return event;
}

JSONTree MouseEvent::encode() const {
    JSONObjectEncoder encoder;
    encoder.required("type", type);
    encoder.required("x", x);
    encoder.required("y", y);
    encoder.required("processTimeMs", processTimeMs);
    encoder.optional("unixTimeMs", unixTimeMs);
    encoder.optional("cursorId", cursorId);
    encoder.optional("button", button);
    encoder.optional("activeModifiers", activeModifiers);
    return std::move(encoder).tree();
}

}  // namespace tavrin
