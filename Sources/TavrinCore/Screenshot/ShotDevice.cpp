#include "TavrinCore/Screenshot/ShotDevice.h"

#include <cmath>
#include <functional>

#include "TavrinCore/Foundation/GeometryCoding.h"
#include "TavrinCore/Foundation/HashCombine.h"

namespace tavrin {

double ShotDevice::validZoom(double zoom) {
    return std::isfinite(zoom) ? std::clamp(zoom, minimumZoom, maximumZoom) : 1.0;
}

ShotDevice ShotDevice::decode(const JSONDecoder& decoder) {
    ShotDevice device;
    device.frameEnabled = GeometryCoding::lenient<bool>(decoder, "frameEnabled").value_or(true);
    device.frameKey = GeometryCoding::lenient<std::string>(decoder, "frameKey");
    device.flipped = GeometryCoding::lenient<bool>(decoder, "flipped").value_or(false);
    device.zoom = validZoom(GeometryCoding::lenient<double>(decoder, "zoom").value_or(1));
    if (const auto focus = GeometryCoding::lenient(decoder, "focus", GeometryCoding::decodePoint)) {
        if (std::isfinite(focus->x) && std::isfinite(focus->y)) {
            device.focus = {std::clamp(focus->x, 0.0, 1.0), std::clamp(focus->y, 0.0, 1.0)};
        }
    }
    return device;
}

JSONTree ShotDevice::encode() const {
    JSONObjectEncoder encoder;
    encoder.required("frameEnabled", frameEnabled);
    encoder.optional("frameKey", frameKey);
    encoder.required("flipped", flipped);
    encoder.required("zoom", zoom);
    encoder.raw("focus", GeometryCoding::encode(focus));
    return std::move(encoder).tree();
}

std::size_t ShotDevice::hashValue() const {
    std::size_t seed = 0;
    hashCombine(seed, frameEnabled ? 1.0 : 0.0);
    hashCombine(seed, frameKey ? 1.0 : 0.0);
    if (frameKey) {
        hashCombine(seed, static_cast<double>(std::hash<std::string>{}(*frameKey)));
    }
    hashCombine(seed, flipped ? 1.0 : 0.0);
    hashCombine(seed, zoom);
    hashCombine(seed, focus.x);
    hashCombine(seed, focus.y);
    return seed;
}

}  // namespace tavrin
