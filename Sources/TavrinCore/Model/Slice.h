#pragma once

#include <optional>
#include <string>

#include "TavrinCore/Foundation/JSONFields.h"

namespace tavrin {

// One segment of the edited output: a range of source time played at a chosen speed, with its own audio
// levels and cursor options. A scene's slices play one after another in list order.
struct Slice {
    std::string id;
    // Output length per unit of source length: 2 plays at half speed.
    double timeScale = 1;
    double sourceStartMs = 0;
    double sourceEndMs = 0;
    double volume = 1;
    double systemAudioVolume = 1;
    double externalDeviceAudioVolume = 1;
    bool hideCursor = false;
    bool disableSmoothMouseMovement = false;
    std::optional<double> crossfadeInMs;
    // A freeze frame holds the picture at this source time for its whole output length.
    std::optional<double> freezeAtMs;

    // Not clamped: an inverted range gives a negative length.
    double outputDurationMs() const { return (sourceEndMs - sourceStartMs) * timeScale; }
    double speed() const;

    template <class Self, class Visit>
    static void forEachField(Self& self, Visit&& visit) {
        visit("id", self.id);
        visit("timeScale", self.timeScale);
        visit("sourceStartMs", self.sourceStartMs);
        visit("sourceEndMs", self.sourceEndMs);
        visit("volume", self.volume);
        visit("systemAudioVolume", self.systemAudioVolume);
        visit("externalDeviceAudioVolume", self.externalDeviceAudioVolume);
        visit("hideCursor", self.hideCursor);
        visit("disableSmoothMouseMovement", self.disableSmoothMouseMovement);
        visit("crossfadeInMs", self.crossfadeInMs);
        visit("freezeAtMs", self.freezeAtMs);
    }
    TAVRIN_JSON_FIELDS(Slice)

    bool operator==(const Slice&) const = default;
};

}  // namespace tavrin
