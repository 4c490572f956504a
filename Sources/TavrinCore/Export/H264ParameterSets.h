#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "TavrinCore/Export/VideoSample.h"

namespace tavrin {

// H.264 format descriptions with a hand-made "avcC" record: reading their parameter sets, building one from
// parameter sets, merging the hardware encoder's pair (ids 0) with a software lane's pair (renumbered to 1), and
// moving hardware samples onto the merged format. Failures are H264StreamError.
namespace H264ParameterSets {

using Bytes = std::vector<std::uint8_t>;

// The parameter sets of the description's "avcC", SPS first, in its own order; empty when the counts can't be
// read, and a set whose bytes can't be read is left out.
std::vector<Bytes> parameterSets(const VideoFormat& format);
// An "avc1" description of the SPS and PPS among the units (others are ignored), with the extensions of `like`
// when given.
std::shared_ptr<const VideoFormat> format(const std::vector<Bytes>& parameterSets, const VideoFormat* like,
                                          std::int64_t width, std::int64_t height);
// The hardware SPS and PPS (id 0) with the software lane's renumbered to 1: four sets, hardware SPS, lane SPS,
// hardware PPS, lane PPS.
std::shared_ptr<const VideoFormat> merged(const VideoFormat& hardware, std::span<const std::uint8_t> cpuSPS,
                                          std::span<const std::uint8_t> cpuPPS);
// The same sample data, timing and attachments on the merged format.
VideoSample retagged(const VideoSample& sample, const std::shared_ptr<const VideoFormat>& format);

// The SPS and PPS of an encoder's extradata, as Annex B units or as an "avcC" record.
std::vector<Bytes> fromExtradata(std::span<const std::uint8_t> extradata);

}  // namespace H264ParameterSets

}  // namespace tavrin
