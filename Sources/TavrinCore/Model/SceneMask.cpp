#include "TavrinCore/Model/SceneMask.h"

namespace tavrin {

std::string_view SceneMask::rawValue(Kind kind) { return enumText(kind); }

std::optional<SceneMask::Kind> SceneMask::kindFromRawValue(std::string_view text) { return enumFromText<Kind>(text); }

std::optional<RecordingRect> SceneMask::firstBound() const {
    if (bounds.empty()) {
        return std::nullopt;
    }
    return bounds.front();
}

SceneMask SceneMask::decode(const JSONDecoder& decoder) { return decodeFields<SceneMask>(decoder); }

JSONTree SceneMask::encode() const { return encodeFields(*this); }

}  // namespace tavrin
