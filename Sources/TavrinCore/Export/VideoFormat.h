#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

extern "C" {
#include <libavutil/pixfmt.h>
}

namespace tavrin {

// The format description of an encoded video track: what a movie writer puts into the track's sample
// description. The decoder configuration record ("avcC" for H.264, "hvcC" for HEVC) is one of the extension
// atoms; samples of the track carry 4-byte big-endian NAL lengths.
struct VideoFormat {
    struct Extensions {
        // Atoms of the sample description by their four-character name.
        std::map<std::string, std::vector<std::uint8_t>> atoms;
        AVColorPrimaries colorPrimaries = AVCOL_PRI_UNSPECIFIED;
        AVColorTransferCharacteristic transferFunction = AVCOL_TRC_UNSPECIFIED;
        AVColorSpace matrix = AVCOL_SPC_UNSPECIFIED;
        bool fullRange = false;

        bool operator==(const Extensions&) const = default;
    };

    // "avc1" or "hvc1".
    std::string codecType;
    int width = 0;
    int height = 0;
    Extensions extensions;

    // The decoder configuration record of the codec type (the writer's extradata); empty when there is none.
    const std::vector<std::uint8_t>& configuration() const;

    bool operator==(const VideoFormat&) const = default;
};

}  // namespace tavrin
