#include "TavrinCore/Model/Slice.h"

#include <cmath>

namespace tavrin {

double Slice::speed() const {
    // std::max would hide a NaN time scale behind the floor; a NaN scale gives a NaN speed.
    if (std::isnan(timeScale)) {
        return timeScale;
    }
    return 1 / std::max(timeScale, 0.0001);
}

Slice Slice::decode(const JSONDecoder& decoder) {
    Slice slice;
    slice.id = decoder.required<std::string>("id");
    slice.timeScale = decoder.required<double>("timeScale");
    slice.sourceStartMs = decoder.required<double>("sourceStartMs");
    slice.sourceEndMs = decoder.required<double>("sourceEndMs");
    slice.volume = decoder.required<double>("volume");
    slice.systemAudioVolume = decoder.required<double>("systemAudioVolume");
    slice.externalDeviceAudioVolume = decoder.required<double>("externalDeviceAudioVolume");
    slice.hideCursor = decoder.required<bool>("hideCursor");
    slice.disableSmoothMouseMovement = decoder.required<bool>("disableSmoothMouseMovement");
    slice.crossfadeInMs = decoder.optional<double>("crossfadeInMs");
    slice.freezeAtMs = decoder.optional<double>("freezeAtMs");
    return slice;
}

JSONTree Slice::encode() const {
    JSONObjectEncoder encoder;
    encoder.required("id", id);
    encoder.required("timeScale", timeScale);
    encoder.required("sourceStartMs", sourceStartMs);
    encoder.required("sourceEndMs", sourceEndMs);
    encoder.required("volume", volume);
    encoder.required("systemAudioVolume", systemAudioVolume);
    encoder.required("externalDeviceAudioVolume", externalDeviceAudioVolume);
    encoder.required("hideCursor", hideCursor);
    encoder.required("disableSmoothMouseMovement", disableSmoothMouseMovement);
    encoder.optional("crossfadeInMs", crossfadeInMs);
    encoder.optional("freezeAtMs", freezeAtMs);
    return std::move(encoder).tree();
}

}  // namespace tavrin
