#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace tavrin {

// The fields of an H.264 sequence parameter set that slice headers and merging depend on. Only progressive 4:2:0
// 8-bit streams with picture order count type 0 or 2 and no scaling matrices are accepted; anything else is
// refused with an H264StreamError that says what, never misread.
struct H264SPS {
    // The NAL unit as parsed, with its emulation-prevention bytes.
    std::vector<std::uint8_t> nal;
    std::int64_t profile = 0;
    std::uint32_t id = 0;
    std::int64_t chromaFormat = 1;
    // bit_depth_luma_minus8 and bit_depth_chroma_minus8: always 0 in an accepted set.
    std::int64_t bitDepthLuma = 0;
    std::int64_t bitDepthChroma = 0;
    // Width in bits of frame_num in slice headers.
    std::int64_t log2MaxFrameNum = 0;
    std::int64_t pocType = 0;
    // Width of pic_order_cnt_lsb with picture order count type 0; 0 with type 2.
    std::int64_t log2MaxPocLsb = 0;
    // The cropped picture size in pixels.
    std::int64_t width = 0;
    std::int64_t height = 0;
    // Bit positions in the RBSP bytes: just after seq_parameter_set_id, and of the rbsp_stop_one_bit.
    std::int64_t afterID = 0;
    std::int64_t end = 0;

    // Parses one NAL unit (no start code).
    explicit H264SPS(std::span<const std::uint8_t> nal);

    // The unit with another seq_parameter_set_id and every other bit as it was (escaped, no start code).
    std::vector<std::uint8_t> renumbered(std::uint32_t newID) const;
};

}  // namespace tavrin
