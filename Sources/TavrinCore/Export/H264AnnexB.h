#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "TavrinCore/Export/VideoSample.h"

namespace tavrin {

// From an H.264 Annex B byte stream (NAL units behind start codes) to one length-prefixed sample per picture.
namespace H264AnnexB {

using Bytes = std::vector<std::uint8_t>;

// The NAL units of one coded picture, in stream order, with the non-slice units that came before its first slice.
struct AccessUnit {
    std::vector<Bytes> nals;
    bool hasSlice = false;
    // The picture's slices are IDR slices.
    bool isSync = false;
    // first_mb_in_slice of the last slice.
    std::uint32_t lastFirstMB = 0;
};

// The NAL units between start codes, without trailing zero bytes; bytes before the first start code are dropped.
std::vector<Bytes> nalUnits(std::span<const std::uint8_t> stream);
// The units grouped into pictures by first_mb_in_slice; throws H264StreamError, never a partial list.
std::vector<AccessUnit> accessUnits(std::vector<Bytes> nals);
// One sample: the unit's NAL units except SPS, PPS and access unit delimiters, each behind its 4-byte length.
VideoSample sample(const AccessUnit& unit, MediaTime pts, MediaTime duration,
                   std::shared_ptr<const VideoFormat> format);
// Copies every attachment that is present into the sample's.
void setAttachments(VideoSample& sample, const SampleAttachments& attachments);

// Appends one NAL unit behind its 4-byte big-endian length.
void appendLengthPrefixed(Bytes& out, std::span<const std::uint8_t> nal);

}  // namespace H264AnnexB

}  // namespace tavrin
