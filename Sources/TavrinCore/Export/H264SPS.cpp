#include "TavrinCore/Export/H264SPS.h"

#include <string>

#include "TavrinCore/Export/H264Bits.h"
#include "TavrinCore/Export/H264StreamError.h"

namespace tavrin {

namespace {

bool hasChromaFields(std::int64_t profile) {
    switch (profile) {
    case 100: case 110: case 122: case 244: case 44: case 83: case 86: case 118: case 128: case 138: case 139:
    case 134: case 135:
        return true;
    default:
        return false;
    }
}

}  // namespace

H264SPS::H264SPS(std::span<const std::uint8_t> unit) {
    if (unit.size() < 5 || (unit[0] & 0x1F) != 7) {
        throw H264StreamError::unsupportedShape("not an SPS");
    }
    const H264Bits::Bytes rbsp = H264Bits::unescape(unit);
    H264Bits::Reader reader(rbsp, 8);
    profile = reader.u(8);
    reader.u(16);
    id = reader.ue();
    afterID = reader.position();
    if (hasChromaFields(profile)) {
        chromaFormat = reader.ue();
        if (chromaFormat == 3) {
            reader.u(1);
        }
        bitDepthLuma = reader.ue();
        bitDepthChroma = reader.ue();
        reader.u(1);
        if (reader.u(1) == 1) {
            throw H264StreamError::unsupportedShape("SPS scaling matrices");
        }
        if (chromaFormat != 1 || bitDepthLuma != 0 || bitDepthChroma != 0) {
            throw H264StreamError::unsupportedShape("chroma format " + std::to_string(chromaFormat) + ", bit depth +" +
                                                    std::to_string(bitDepthLuma));
        }
    }
    log2MaxFrameNum = std::int64_t{reader.ue()} + 4;
    pocType = reader.ue();
    if (pocType == 0) {
        log2MaxPocLsb = std::int64_t{reader.ue()} + 4;
    } else if (pocType != 2) {
        throw H264StreamError::unsupportedShape("pic_order_cnt_type " + std::to_string(pocType));
    }
    reader.ue();
    reader.u(1);
    const std::int64_t widthInMbsMinus1 = reader.ue();
    const std::int64_t heightInMapUnitsMinus1 = reader.ue();
    if (reader.u(1) == 0) {
        throw H264StreamError::unsupportedShape("interlaced (frame_mbs_only_flag 0)");
    }
    reader.u(1);
    std::int64_t left = 0;
    std::int64_t right = 0;
    std::int64_t top = 0;
    std::int64_t bottom = 0;
    if (reader.u(1) == 1) {
        left = reader.ue();
        right = reader.ue();
        top = reader.ue();
        bottom = reader.ue();
    }
    width = 16 * (widthInMbsMinus1 + 1) - 2 * (left + right);
    height = 16 * (heightInMapUnitsMinus1 + 1) - 2 * (top + bottom);
    end = H264Bits::payloadBits(rbsp);
    nal.assign(unit.begin(), unit.end());
}

std::vector<std::uint8_t> H264SPS::renumbered(std::uint32_t newID) const {
    const H264Bits::Bytes rbsp = H264Bits::unescape(nal);
    H264Bits::Reader reader(rbsp);
    H264Bits::Writer writer;
    writer.reserve(rbsp.size() + 8);
    writer.copy(reader, 32);
    writer.ue(newID);
    reader.setPosition(afterID);
    writer.copy(reader, end - afterID);
    writer.bit(1);
    return H264Bits::escape(writer.bytes());
}

}  // namespace tavrin
