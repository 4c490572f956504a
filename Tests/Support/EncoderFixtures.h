#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "TavrinCore/Export/PixelBuffer.h"
#include "TavrinCore/Export/VideoSampleInput.h"

namespace tavrin::testing {

// An NV12 picture that shows its index (see MovieSpec), mid-grey chroma.
PixelBuffer indexedPixelBuffer(int width, int height, int index);

// What FFmpeg's decoder makes of a track: the index shown by every decoded picture in output order, and the
// errors the decoder reported (refused packets and messages at error level).
struct DecodedTrack {
    std::vector<int> indexes;
    int errors = 0;
    std::vector<std::string> messages;
};
// Decodes samples of one format (H.264 or HEVC, extradata from its configuration record), strictly: any damage
// in the stream counts as an error.
DecodedTrack decodeTrack(const VideoFormat& format, const std::vector<VideoSample>& samples);

// Keeps every sample it is given; it can be told to stop taking samples or to refuse them.
class CollectingInput : public VideoSampleInput {
public:
    bool isReadyForMoreMediaData() const override { return ready; }
    bool append(const VideoSample& sample) override {
        if (refuses) {
            return false;
        }
        samples.push_back(sample);
        return true;
    }

    std::atomic<bool> ready{true};
    bool refuses = false;
    std::vector<VideoSample> samples;
};

}  // namespace tavrin::testing
