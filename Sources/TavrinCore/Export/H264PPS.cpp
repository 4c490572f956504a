#include "TavrinCore/Export/H264PPS.h"

#include "TavrinCore/Export/H264Bits.h"
#include "TavrinCore/Export/H264StreamError.h"

namespace tavrin {

H264PPS::H264PPS(std::span<const std::uint8_t> unit) {
    if (unit.size() < 2 || (unit[0] & 0x1F) != 8) {
        throw H264StreamError::unsupportedShape("not a PPS");
    }
    const H264Bits::Bytes rbsp = H264Bits::unescape(unit);
    H264Bits::Reader reader(rbsp, 8);
    id = reader.ue();
    spsID = reader.ue();
    afterIDs = reader.position();
    cabac = reader.u(1) == 1;
    bottomFieldPicOrder = reader.u(1) == 1;
    if (reader.ue() != 0) {
        throw H264StreamError::unsupportedShape("slice groups");
    }
    reader.ue();
    reader.ue();
    weightedPred = reader.u(1) == 1;
    weightedBipred = reader.u(2);
    // pic_init_qp_minus26, pic_init_qs_minus26 and chroma_qp_index_offset: signed, not needed.
    reader.ue();
    reader.ue();
    reader.ue();
    deblockingControl = reader.u(1) == 1;
    reader.u(1);
    redundantPicCount = reader.u(1) == 1;
    end = H264Bits::payloadBits(rbsp);
    nal.assign(unit.begin(), unit.end());
}

std::vector<std::uint8_t> H264PPS::renumbered(std::uint32_t newID) const {
    const H264Bits::Bytes rbsp = H264Bits::unescape(nal);
    H264Bits::Reader reader(rbsp);
    H264Bits::Writer writer;
    writer.reserve(rbsp.size() + 8);
    writer.copy(reader, 8);
    writer.ue(newID);
    writer.ue(newID);
    reader.setPosition(afterIDs);
    writer.copy(reader, end - afterIDs);
    writer.bit(1);
    return H264Bits::escape(writer.bytes());
}

}  // namespace tavrin
