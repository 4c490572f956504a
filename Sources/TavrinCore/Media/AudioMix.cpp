#include "TavrinCore/Media/AudioMix.h"

namespace tavrin {

void AudioMixInputParameters::setVolumeRamp(float startVolume, float endVolume, const MediaTimeRange& range) {
    volumeRamps.push_back({startVolume, endVolume, range});
}

float AudioMixInputParameters::volumeAt(const MediaTime& time) const {
    const ValueRamp* current = nullptr;
    for (const ValueRamp& ramp : volumeRamps) {
        if (ramp.timeRange.start <= time) {
            current = &ramp;
        } else {
            break;
        }
    }
    return current == nullptr ? 1.0f : current->valueAt(time);
}

const AudioMixInputParameters* AudioMix::parameters(int trackID) const {
    for (const AudioMixInputParameters& parameters : inputParameters) {
        if (parameters.trackID == trackID) {
            return &parameters;
        }
    }
    return nullptr;
}

}  // namespace tavrin
