#include "TavrinCore/Model/ClipSource.h"

#include <algorithm>

namespace tavrin {

ClosedRange ClipSource::span() const { return {baseMs, baseMs + std::max(durationMs, 0.0)}; }

std::string_view ClipSource::rawValue(Kind kind) {
    switch (kind) {
    case Kind::image: return "image";
    case Kind::video: return "video";
    case Kind::recording: return "recording";
    }
    return "image";
}

std::string_view ClipSource::rawValue(ClipFit fit) { return fit == ClipFit::fill ? "fill" : "fit"; }

std::optional<ClipSource::Kind> ClipSource::kindFromRawValue(std::string_view text) {
    for (const Kind kind : {Kind::image, Kind::video, Kind::recording}) {
        if (rawValue(kind) == text) {
            return kind;
        }
    }
    return std::nullopt;
}

std::optional<ClipFit> ClipSource::fitFromRawValue(std::string_view text) {
    for (const ClipFit fit : {ClipFit::fit, ClipFit::fill}) {
        if (rawValue(fit) == text) {
            return fit;
        }
    }
    return std::nullopt;
}

ClipSource ClipSource::decode(const JSONDecoder& decoder) {
    ClipSource source;
    source.id = decoder.required<std::string>("id");
    const auto kindText = decoder.required<std::string>("kind");
    const auto kind = kindFromRawValue(kindText);
    if (!kind) {
        decoder.member("kind").dataCorrupted("Cannot initialize Kind from invalid String value " + kindText);
    }
    source.kind = *kind;
    source.path = decoder.required<std::string>("path");
    source.name = decoder.required<std::string>("name");
    source.baseMs = decoder.required<double>("baseMs");
    source.durationMs = decoder.required<double>("durationMs");
    const auto fitText = decoder.required<std::string>("fit");
    const auto fit = fitFromRawValue(fitText);
    if (!fit) {
        decoder.member("fit").dataCorrupted("Cannot initialize ClipFit from invalid String value " + fitText);
    }
    source.fit = *fit;
    source.deviceFrame = decoder.optional<bool>("deviceFrame");
    source.crop = decoder.optional<Rect01>("crop");
    return source;
}

JSONTree ClipSource::encode() const {
    JSONObjectEncoder encoder;
    encoder.required("id", id);
    encoder.raw("kind", JSONTree(rawValue(kind)));
    encoder.required("path", path);
    encoder.required("name", name);
    encoder.required("baseMs", baseMs);
    encoder.required("durationMs", durationMs);
    encoder.raw("fit", JSONTree(rawValue(fit)));
    encoder.optional("deviceFrame", deviceFrame);
    encoder.optional("crop", crop);
    return std::move(encoder).tree();
}

}  // namespace tavrin
