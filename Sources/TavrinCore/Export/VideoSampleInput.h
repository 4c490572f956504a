#pragma once

#include "TavrinCore/Export/VideoSample.h"

namespace tavrin {

// Something that writes video samples in order, such as the video input of a movie writer.
class VideoSampleInput {
public:
    virtual ~VideoSampleInput() = default;
    virtual bool isReadyForMoreMediaData() const = 0;
    // False when the sample was refused.
    virtual bool append(const VideoSample& sample) = 0;
};

}  // namespace tavrin
