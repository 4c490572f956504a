#include "TavrinCore/Screenshot/ShotGlobals.h"

#include <algorithm>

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
