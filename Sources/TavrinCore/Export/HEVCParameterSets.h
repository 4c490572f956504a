#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "TavrinCore/Export/VideoFormat.h"

namespace tavrin {

// HEVC format descriptions: an "hvc1" description whose "hvcC" record is built from the encoder's VPS, SPS and
// PPS. Damaged or unsupported parameter sets throw H264StreamError (the bit reader's).
namespace HEVCParameterSets {

using Bytes = std::vector<std::uint8_t>;

// The NAL unit type of an HEVC unit (bits 1 to 6 of its first byte); -1 for an empty unit.
int nalType(std::span<const std::uint8_t> nal);
// The VPS, SPS and PPS units of an encoder's Annex B extradata, in order.
std::vector<Bytes> fromExtradata(std::span<const std::uint8_t> extradata);
// An "hvc1" description of the sets (one VPS, SPS and PPS at least), with the extensions of `like` when given.
std::shared_ptr<const VideoFormat> format(const std::vector<Bytes>& parameterSets, const VideoFormat* like,
                                          int width, int height);

}  // namespace HEVCParameterSets

}  // namespace tavrin
