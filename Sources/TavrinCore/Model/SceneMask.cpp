#include "TavrinCore/Model/SceneMask.h"

#include "TavrinCore/Foundation/ShortID.h"

namespace tavrin {

std::string_view SceneMask::rawValue(Kind kind) {
    switch (kind) {
        case Kind::sensitiveData:
            return "sensitive-data";
        case Kind::highlight:
            return "highlight";
    }
    return "sensitive-data";
}

std::optional<SceneMask::Kind> SceneMask::kindFromRawValue(std::string_view text) {
    for (const Kind kind : allKinds) {
        if (rawValue(kind) == text) {
            return kind;
        }
    }
    return std::nullopt;
}

std::optional<RecordingRect> SceneMask::firstBound() const {
    if (bounds.empty()) {
        return std::nullopt;
    }
    return bounds.front();
}

SceneMask SceneMask::decode(const JSONDecoder& decoder) {
    SceneMask mask;
    // A mask stored without an identifier gets a fresh one on every read, until it is saved.
    auto id = decoder.optional<std::string>("id");
    mask.id = id ? std::move(*id) : ShortID::make();
    mask.sourceStartMs = decoder.value<double>("sourceStartMs", 0);
    mask.sourceEndMs = decoder.value<double>("sourceEndMs", 0);
    mask.isDisabled = decoder.value<bool>("isDisabled", false);
    mask.bounds = decoder.lenient<std::vector<RecordingRect>>("bounds").value_or(std::vector<RecordingRect>{});
    mask.blur = decoder.value<double>("blur", defaultBlur);
    const auto type = decoder.optional<std::string>("type");
    mask.type = type && *type == rawValue(Kind::highlight) ? Kind::highlight : Kind::sensitiveData;
    mask.highlightMaskOpacity = decoder.value<double>("highlightMaskOpacity", defaultHighlightOpacity);
    return mask;
}

JSONTree SceneMask::encode() const {
    JSONObjectEncoder encoder;
    encoder.required("id", id);
    encoder.required("sourceStartMs", sourceStartMs);
    encoder.required("sourceEndMs", sourceEndMs);
    encoder.required("isDisabled", isDisabled);
    encoder.required("bounds", bounds);
    encoder.required("blur", blur);
    encoder.required("type", type);
    encoder.required("highlightMaskOpacity", highlightMaskOpacity);
    return std::move(encoder).tree();
}

SceneMask::Kind JSONCoding<SceneMask::Kind>::decode(const JSONDecoder& decoder) {
    const auto text = JSONCoding<std::string>::decode(decoder);
    if (const auto kind = SceneMask::kindFromRawValue(text)) {
        return *kind;
    }
    decoder.dataCorrupted("Cannot initialize Kind from invalid String value " + text);
}

}  // namespace tavrin
