#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "TavrinCore/Export/H264AnnexB.h"
#include "TavrinCore/Export/H264PPS.h"
#include "TavrinCore/Export/H264SPS.h"
#include "TavrinCore/Export/VideoSample.h"

namespace tavrin {

// Turns the output of a software encoder lane into samples of the merged format: the lane's SPS and PPS (id 0)
// are renumbered to id 1 and every slice header is rewritten to name PPS 1. Only High-profile CABAC streams
// without weighted prediction or redundant pictures, made of I and P slices, are accepted. Immutable once made;
// several lanes may use one at once.
struct H264RunRewriter {
    // The lane's SPS and PPS as the lane gave them, and renumbered to id 1.
    std::vector<std::uint8_t> originalSPS;
    std::vector<std::uint8_t> originalPPS;
    std::vector<std::uint8_t> sps;
    std::vector<std::uint8_t> pps;
    H264SPS spsFields;
    H264PPS ppsFields;

    // Checks and renumbers the lane's parameter sets; throws H264StreamError.
    H264RunRewriter(std::span<const std::uint8_t> cpuSPS, std::span<const std::uint8_t> cpuPPS);

    // One coded slice NAL unit (escaped, no start code) naming PPS 1 instead of PPS 0.
    std::vector<std::uint8_t> rewriteSlice(std::span<const std::uint8_t> nal) const;
    // The pictures of one run's Annex B output, with rewritten slices and the in-band parameter sets checked.
    std::vector<H264AnnexB::AccessUnit> rewrittenUnits(std::span<const std::uint8_t> annexB) const;
    // One sample per frame of the run on the merged format. startsRun: the run must begin with an IDR picture.
    std::vector<VideoSample> sampleBuffers(std::span<const std::uint8_t> annexB, const std::vector<MediaTime>& pts,
                                           MediaTime frameDuration, bool startsRun,
                                           const std::shared_ptr<const VideoFormat>& format) const;
};

}  // namespace tavrin
