#include "TavrinCore/Model/KeyEvent.h"

namespace tavrin {

KeyEvent KeyEvent::decode(const JSONDecoder& decoder) {
    KeyEvent event;
    event.type = decoder.required<std::string>("type");
    event.character = decoder.optional<std::string>("character");
    event.processTimeMs = decoder.required<double>("processTimeMs");
    event.unixTimeMs = decoder.optional<double>("unixTimeMs");
    event.isARepeat = decoder.optional<bool>("isARepeat");
    event.activeModifiers = decoder.optional<std::vector<std::string>>("activeModifiers");
    return event;
}

JSONTree KeyEvent::encode() const {
    JSONObjectEncoder encoder;
    encoder.required("type", type);
    encoder.optional("character", character);
    encoder.required("processTimeMs", processTimeMs);
    encoder.optional("unixTimeMs", unixTimeMs);
    encoder.optional("isARepeat", isARepeat);
    encoder.optional("activeModifiers", activeModifiers);
    return std::move(encoder).tree();
}

}  // namespace tavrin
