#include "TavrinCore/Export/HEVCParameterSets.h"

#include <algorithm>

#include "TavrinCore/Export/H264AnnexB.h"
#include "TavrinCore/Export/H264Bits.h"
#include "TavrinCore/Export/H264StreamError.h"

namespace tavrin::HEVCParameterSets {

namespace {

constexpr int vpsType = 32;
constexpr int spsType = 33;
constexpr int ppsType = 34;

// The fields of the first SPS that the configuration record repeats.
struct SPSFields {
    std::uint32_t profileSpace = 0;
    std::uint32_t tier = 0;
    std::uint32_t profile = 0;
    std::uint32_t compatibility = 0;
    std::uint64_t constraints = 0;
    std::uint32_t level = 0;
    std::uint32_t maxSubLayersMinus1 = 0;
    std::uint32_t temporalIdNesting = 0;
    std::uint32_t chromaFormat = 0;
    std::uint32_t bitDepthLumaMinus8 = 0;
    std::uint32_t bitDepthChromaMinus8 = 0;
};

SPSFields parseSPS(const Bytes& nal) {
    const H264Bits::Bytes rbsp = H264Bits::unescape(nal);
    H264Bits::Reader reader(rbsp, 16);
    SPSFields fields;
    reader.u(4);
    fields.maxSubLayersMinus1 = reader.u(3);
    fields.temporalIdNesting = reader.u(1);
    fields.profileSpace = reader.u(2);
    fields.tier = reader.u(1);
    fields.profile = reader.u(5);
    fields.compatibility = reader.u(32);
    fields.constraints = (std::uint64_t{reader.u(32)} << 16) | reader.u(16);
    fields.level = reader.u(8);
    bool profilePresent[8] = {};
    bool levelPresent[8] = {};
    for (std::uint32_t i = 0; i < fields.maxSubLayersMinus1; ++i) {
        profilePresent[i] = reader.u(1) == 1;
        levelPresent[i] = reader.u(1) == 1;
    }
    if (fields.maxSubLayersMinus1 > 0) {
        for (std::uint32_t i = fields.maxSubLayersMinus1; i < 8; ++i) {
            reader.u(2);
        }
    }
    for (std::uint32_t i = 0; i < fields.maxSubLayersMinus1; ++i) {
        if (profilePresent[i]) {
            reader.u(32);
            reader.u(32);
            reader.u(24);
        }
        if (levelPresent[i]) {
            reader.u(8);
        }
    }
    reader.ue();
    fields.chromaFormat = reader.ue();
    if (fields.chromaFormat == 3) {
        reader.u(1);
    }
    reader.ue();
    reader.ue();
    if (reader.u(1) == 1) {
        for (int i = 0; i < 4; ++i) {
            reader.ue();
        }
    }
    fields.bitDepthLumaMinus8 = reader.ue();
    fields.bitDepthChromaMinus8 = reader.ue();
    if (fields.chromaFormat > 3 || fields.bitDepthLumaMinus8 > 8 || fields.bitDepthChromaMinus8 > 8) {
        throw H264StreamError::unsupportedShape("HEVC SPS out of range");
    }
    return fields;
}

}  // namespace

int nalType(std::span<const std::uint8_t> nal) { return nal.empty() ? -1 : (nal[0] >> 1) & 0x3F; }

std::vector<Bytes> fromExtradata(std::span<const std::uint8_t> extradata) {
    std::vector<Bytes> sets = H264AnnexB::nalUnits(extradata);
    std::erase_if(sets, [](const Bytes& set) {
        const int type = nalType(set);
        return type != vpsType && type != spsType && type != ppsType;
    });
    return sets;
}

std::shared_ptr<const VideoFormat> format(const std::vector<Bytes>& sets, const VideoFormat* like, int width,
                                          int height) {
    std::vector<const Bytes*> arrays[3];
    for (const Bytes& set : sets) {
        const int type = nalType(set);
        if (type >= vpsType && type <= ppsType && set.size() < 65536) {
            arrays[type - vpsType].push_back(&set);
        }
    }
    if (arrays[0].empty() || arrays[1].empty() || arrays[2].empty() || width <= 0 || height <= 0) {
        throw H264StreamError::unsupportedShape("HEVC parameter sets missing");
    }
    const SPSFields sps = parseSPS(*arrays[1].front());

    Bytes record;
    const auto put8 = [&](std::uint64_t value) { record.push_back(static_cast<std::uint8_t>(value)); };
    const auto put16 = [&](std::uint64_t value) {
        put8(value >> 8);
        put8(value);
    };
    put8(1);
    put8((sps.profileSpace << 6) | (sps.tier << 5) | sps.profile);
    put16(sps.compatibility >> 16);
    put16(sps.compatibility);
    for (int shift = 40; shift >= 0; shift -= 8) {
        put8(sps.constraints >> shift);
    }
    put8(sps.level);
    put16(0xF000);
    put8(0xFC);
    put8(0xFC | sps.chromaFormat);
    put8(0xF8 | sps.bitDepthLumaMinus8);
    put8(0xF8 | sps.bitDepthChromaMinus8);
    put16(0);
    put8(((sps.maxSubLayersMinus1 + 1) << 3) | (sps.temporalIdNesting << 2) | 3);
    put8(3);
    for (int i = 0; i < 3; ++i) {
        put8(0x80 | (vpsType + i));
        put16(arrays[i].size());
        for (const Bytes* set : arrays[i]) {
            put16(set->size());
            record.insert(record.end(), set->begin(), set->end());
        }
    }

    auto result = std::make_shared<VideoFormat>();
    result->codecType = "hvc1";
    result->width = width;
    result->height = height;
    if (like != nullptr) {
        result->extensions = like->extensions;
    }
    result->extensions.atoms["hvcC"] = std::move(record);
    return result;
}

}  // namespace tavrin::HEVCParameterSets
