#include "TavrinCore/Screenshot/ShotGlobals.h"

#include <algorithm>

#include "TavrinCore/Foundation/GeometryCoding.h"
#include "TavrinCore/Foundation/HashCombine.h"
#include "TavrinCore/Screenshot/ShotBackgroundDefaults.h"

namespace tavrin {

namespace {

void hashMarker(std::size_t& seed, bool present) { hashCombine(seed, present ? 1.0 : 0.0); }

void hashOptional(std::size_t& seed, const std::optional<double>& value) {
    hashMarker(seed, value.has_value());
    if (value) {
        hashCombine(seed, *value);
    }
}

void hashOptional(std::size_t& seed, const std::optional<Rect>& value) {
    hashMarker(seed, value.has_value());
    if (value) {
        hashCombine(seed, value->origin.x);
        hashCombine(seed, value->origin.y);
        hashCombine(seed, value->size.width);
        hashCombine(seed, value->size.height);
    }
}

void hashOptional(std::size_t& seed, const std::optional<Size>& value) {
    hashMarker(seed, value.has_value());
    if (value) {
        hashCombine(seed, value->width);
        hashCombine(seed, value->height);
    }
}

template <class T>
void hashHashable(std::size_t& seed, const std::optional<T>& value) {
    hashMarker(seed, value.has_value());
    if (value) {
        hashCombine(seed, static_cast<double>(value->hashValue()));
    }
}

}  // namespace

ShadowConfig ShotGlobals::shadowConfig() const {
    const ShadowConfig& fallback = ShotBackgroundDefaults::shadow();
    ShadowConfig config;
    config.intensity = shadowIntensity ? *shadowIntensity / 100 : 0;
    config.distance = shadowDistance.value_or(fallback.distance);
    config.angle = shadowAngle.value_or(fallback.angle);
    config.blur = shadowBlur.value_or(fallback.blur);
    config.isDirectional = shadowIsDirectional.value_or(fallback.isDirectional);
    return config;
}

ShotGlobals ShotGlobals::decode(const JSONDecoder& decoder) {
    using namespace GeometryCoding;
    ShotGlobals globals;
    globals.cropRect = lenient(decoder, "cropRect", decodeRect);
    globals.cropColor = lenient<ShotColor>(decoder, "cropColor");
    globals.expansionBase = lenient(decoder, "expansionBase", decodeRect);
    globals.spotlightOpacity = lenient<double>(decoder, "spotlightOpacity");
    globals.pixelateIntensity = lenient<double>(decoder, "pixelateIntensity");
    globals.pixelateStyle = lenient<PixelateStyle>(decoder, "pixelateStyle");
    globals.background = lenient<ShotBackground>(decoder, "background");
    globals.padding = lenient<double>(decoder, "padding");
    globals.inset = lenient<double>(decoder, "inset");
    globals.balanceInsets = lenient<ShotInsets>(decoder, "balanceInsets");
    globals.insetColor = lenient<ShotColor>(decoder, "insetColor");
    globals.cornerRoundnessPercent = lenient<double>(decoder, "cornerRoundnessPercent");
    globals.shadowIntensity = lenient<double>(decoder, "shadowIntensity");
    globals.shadowBlur = lenient<double>(decoder, "shadowBlur");
    globals.shadowDistance = lenient<double>(decoder, "shadowDistance");
    globals.shadowAngle = lenient<double>(decoder, "shadowAngle");
    globals.shadowIsDirectional = lenient<bool>(decoder, "shadowIsDirectional");
    globals.backgroundBlur = lenient<double>(decoder, "backgroundBlur");
    globals.alignment = lenient<ShotAlignment>(decoder, "alignment");
    globals.ratio = lenient(decoder, "ratio", decodeSize);
    globals.documentSize = lenient(decoder, "documentSize", decodeSize);
    globals.isWindowShot = lenient<bool>(decoder, "isWindowShot").value_or(false);
    globals.device = lenient<ShotDevice>(decoder, "device");
    for (const auto& [key, value] : *decoder.tree().objectIf()) {
        if (std::find(keys.begin(), keys.end(), key) == keys.end()) {
            globals.unknownMembers.emplace(key, value);
        }
    }
    return globals;
}

JSONTree ShotGlobals::encode() const {
    JSONTree::Object object = unknownMembers;
    const auto put = [&object](std::string_view key, JSONTree value) { object[std::string(key)] = std::move(value); };
    const auto putValue = [&put](std::string_view key, const auto& value) {
        if (value) {
            put(key, JSONCoding<std::decay_t<decltype(*value)>>::encode(*value));
        }
    };
    const auto putGeometry = [&put](std::string_view key, const auto& value) {
        if (value) {
            put(key, GeometryCoding::encode(*value));
        }
    };
    putGeometry("cropRect", cropRect);
    putValue("cropColor", cropColor);
    putGeometry("expansionBase", expansionBase);
    putValue("spotlightOpacity", spotlightOpacity);
    putValue("pixelateIntensity", pixelateIntensity);
    putValue("pixelateStyle", pixelateStyle);
    putValue("background", background);
    putValue("padding", padding);
    putValue("inset", inset);
    putValue("balanceInsets", balanceInsets);
    putValue("insetColor", insetColor);
    putValue("cornerRoundnessPercent", cornerRoundnessPercent);
    putValue("shadowIntensity", shadowIntensity);
    putValue("shadowBlur", shadowBlur);
    putValue("shadowDistance", shadowDistance);
    putValue("shadowAngle", shadowAngle);
    putValue("shadowIsDirectional", shadowIsDirectional);
    putValue("backgroundBlur", backgroundBlur);
    putValue("alignment", alignment);
    putGeometry("ratio", ratio);
    putGeometry("documentSize", documentSize);
    if (isWindowShot) {
        put("isWindowShot", JSONTree(true));
    }
    putValue("device", device);
    return JSONTree(std::move(object));
}

std::size_t ShotGlobals::hashValue() const {
    std::size_t seed = 0;
    hashOptional(seed, cropRect);
    hashHashable(seed, cropColor);
    hashOptional(seed, expansionBase);
    hashOptional(seed, spotlightOpacity);
    hashOptional(seed, pixelateIntensity);
    hashOptional(seed, pixelateStyle ? std::optional<double>(static_cast<double>(*pixelateStyle)) : std::nullopt);
    hashHashable(seed, background);
    hashOptional(seed, padding);
    hashOptional(seed, inset);
    hashHashable(seed, balanceInsets);
    hashHashable(seed, insetColor);
    hashOptional(seed, cornerRoundnessPercent);
    hashOptional(seed, shadowIntensity);
    hashOptional(seed, shadowBlur);
    hashOptional(seed, shadowDistance);
    hashOptional(seed, shadowAngle);
    hashOptional(seed, shadowIsDirectional ? std::optional<double>(*shadowIsDirectional ? 1 : 0) : std::nullopt);
    hashOptional(seed, backgroundBlur);
    hashOptional(seed, alignment ? std::optional<double>(static_cast<double>(*alignment)) : std::nullopt);
    hashOptional(seed, ratio);
    hashOptional(seed, documentSize);
    hashCombine(seed, isWindowShot ? 1.0 : 0.0);
    hashHashable(seed, device);
    return seed;
}

}  // namespace tavrin
