#pragma once

#include <vector>

#include "TavrinCore/Media/MediaTime.h"
#include "TavrinCore/Media/VideoComposition.h"

namespace tavrin {

// The volume of one composition audio track over time: 1 before the first ramp, the ramp's value inside a ramp,
// and the last ramp's end volume between and after ramps.
struct AudioMixInputParameters {
    int trackID = 0;
    // In the order they were set; their ranges are expected in time order.
    std::vector<ValueRamp> volumeRamps;

    void setVolumeRamp(float startVolume, float endVolume, const MediaTimeRange& range);
    float volumeAt(const MediaTime& time) const;

    bool operator==(const AudioMixInputParameters&) const = default;
};

// The volumes of a composition's audio tracks; a track without parameters plays at volume 1.
struct AudioMix {
    std::vector<AudioMixInputParameters> inputParameters;

    const AudioMixInputParameters* parameters(int trackID) const;

    bool operator==(const AudioMix&) const = default;
};

}  // namespace tavrin
