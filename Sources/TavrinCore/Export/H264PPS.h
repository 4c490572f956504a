#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace tavrin {

// The fields of an H.264 picture parameter set that the slice rewriter depends on; a PPS with slice groups is
// refused with an H264StreamError.
struct H264PPS {
    std::vector<std::uint8_t> nal;
    std::uint32_t id = 0;
    std::uint32_t spsID = 0;
    bool cabac = false;
    bool bottomFieldPicOrder = false;
    bool weightedPred = false;
    std::int64_t weightedBipred = 0;
    bool deblockingControl = false;
    bool redundantPicCount = false;
    // Bit positions in the RBSP bytes: just after seq_parameter_set_id, and of the rbsp_stop_one_bit.
    std::int64_t afterIDs = 0;
    std::int64_t end = 0;

    explicit H264PPS(std::span<const std::uint8_t> nal);

    // The unit with pic_parameter_set_id and seq_parameter_set_id both set to the new id.
    std::vector<std::uint8_t> renumbered(std::uint32_t newID) const;
};

}  // namespace tavrin
