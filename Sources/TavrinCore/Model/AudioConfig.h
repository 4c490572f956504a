#pragma once

#include "TavrinCore/Foundation/JSONFields.h"

namespace tavrin {

// The audio settings of a project (the "audio" object of the configuration).
struct AudioConfig {
    double volume = 1;
    bool muteMicrophone = false;
    bool muteSystemAudio = false;

    template <class Self, class Visit>
    static void forEachField(Self& self, Visit&& visit) {
        visit("volume", self.volume);
        visit("muteMicrophone", self.muteMicrophone);
        visit("muteSystemAudio", self.muteSystemAudio);
    }
    TAVRIN_JSON_FIELDS(AudioConfig)
    bool operator==(const AudioConfig&) const = default;
};

}  // namespace tavrin
