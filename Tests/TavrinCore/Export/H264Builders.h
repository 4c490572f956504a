#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "TavrinCore/Export/H264Bits.h"
#include "TavrinCore/Export/H264StreamError.h"

// Hand-made H.264 parameter sets and slice headers, field by field as ITU-T H.264 7.3 lays them out.
namespace tavrin::testing {

using Bytes = std::vector<std::uint8_t>;

// The text of the unsupported-shape error that `action` throws, or "(no error)"; an error of another kind gives its
// whole message, which no shape text equals.
inline std::string shapeText(const std::function<void()>& action) {
    try {
        action();
    } catch (const H264StreamError& error) {
        return error.errorCase() == H264StreamError::Case::unsupportedShape ? error.text() : error.what();
    }
    return "(no error)";
}

struct SPSSpec {
    std::uint32_t profile = 100;
    std::uint32_t constraints = 0;
    std::uint32_t level = 40;
    std::uint32_t id = 0;
    std::uint32_t chromaFormat = 1;
    std::uint32_t bitDepthLumaMinus8 = 0;
    std::uint32_t bitDepthChromaMinus8 = 0;
    bool scalingMatrix = false;
    std::uint32_t log2MaxFrameNumMinus4 = 0;
    std::uint32_t pocType = 0;
    std::uint32_t log2MaxPocLsbMinus4 = 2;
    std::uint32_t maxRefFrames = 1;
    std::uint32_t widthInMbsMinus1 = 119;
    std::uint32_t heightInMapUnitsMinus1 = 67;
    bool frameMbsOnly = true;
    bool cropping = true;
    std::uint32_t crop[4] = {0, 0, 0, 4};
    // Bits after frame cropping (the VUI flag and whatever follows), carried over untouched.
    std::vector<int> tail = {0};
};

inline Bytes makeSPS(const SPSSpec& s) {
    H264Bits::Writer w;
    w.u(8, 0x67);
    w.u(8, s.profile);
    w.u(8, s.constraints);
    w.u(8, s.level);
    w.ue(s.id);
    if (s.profile == 100 || s.profile == 110 || s.profile == 122 || s.profile == 244) {
        w.ue(s.chromaFormat);
        if (s.chromaFormat == 3) {
            w.u(1, 0);
        }
        w.ue(s.bitDepthLumaMinus8);
        w.ue(s.bitDepthChromaMinus8);
        w.u(1, 0);
        w.u(1, s.scalingMatrix ? 1 : 0);
    }
    w.ue(s.log2MaxFrameNumMinus4);
    w.ue(s.pocType);
    if (s.pocType == 0) {
        w.ue(s.log2MaxPocLsbMinus4);
    } else if (s.pocType == 1) {
        w.u(1, 0);
        w.ue(0);
        w.ue(0);
        w.ue(0);
    }
    w.ue(s.maxRefFrames);
    w.u(1, 0);
    w.ue(s.widthInMbsMinus1);
    w.ue(s.heightInMapUnitsMinus1);
    w.u(1, s.frameMbsOnly ? 1 : 0);
    if (!s.frameMbsOnly) {
        w.u(1, 0);
    }
    w.u(1, 1);
    w.u(1, s.cropping ? 1 : 0);
    if (s.cropping) {
        for (const std::uint32_t value : s.crop) {
            w.ue(value);
        }
    }
    for (const int bit : s.tail) {
        w.bit(bit);
    }
    w.bit(1);
    return H264Bits::escape(w.bytes());
}

struct PPSSpec {
    std::uint32_t id = 0;
    std::uint32_t spsID = 0;
    bool cabac = true;
    bool bottomFieldPicOrder = false;
    std::uint32_t sliceGroupsMinus1 = 0;
    bool weightedPred = false;
    std::uint32_t weightedBipred = 0;
    bool deblockingControl = true;
    bool redundantPicCount = false;
    // transform_8x8_mode_flag and the rest, carried over untouched.
    std::vector<int> tail = {1, 0, 1};
};

inline Bytes makePPS(const PPSSpec& s) {
    H264Bits::Writer w;
    w.u(8, 0x68);
    w.ue(s.id);
    w.ue(s.spsID);
    w.u(1, s.cabac ? 1 : 0);
    w.u(1, s.bottomFieldPicOrder ? 1 : 0);
    w.ue(s.sliceGroupsMinus1);
    if (s.sliceGroupsMinus1 > 0) {
        w.ue(0);
        w.ue(0);
    }
    w.ue(0);
    w.ue(0);
    w.u(1, s.weightedPred ? 1 : 0);
    w.u(2, s.weightedBipred);
    w.ue(0);
    w.ue(0);
    w.ue(0);
    w.u(1, s.deblockingControl ? 1 : 0);
    w.u(1, 0);
    w.u(1, s.redundantPicCount ? 1 : 0);
    for (const int bit : s.tail) {
        w.bit(bit);
    }
    w.bit(1);
    return H264Bits::escape(w.bytes());
}

// A slice for an SPS made with log2_max_frame_num 4, picture order count type 0 with 6-bit lsb, and a PPS with
// deblocking control; slice data follows the header and its cabac_alignment_one_bits.
struct SliceSpec {
    bool idr = false;
    int refIdc = 3;
    std::uint32_t firstMB = 0;
    std::uint32_t sliceType = 5;
    std::uint32_t ppsID = 0;
    std::uint32_t frameNum = 3;
    std::uint32_t idrPicID = 0;
    std::uint32_t pocLsb = 6;
    bool overrideRefs = false;
    std::uint32_t refsMinus1 = 0;
    std::vector<std::uint32_t> modifications;
    std::vector<std::uint32_t> markings;
    std::uint32_t cabacInitIdc = 0;
    std::uint32_t qpDeltaCode = 0;
    std::uint32_t deblockingIdc = 0;
    Bytes data = {0xA5, 0x00, 0x00, 0x01, 0x5A};
};

struct BuiltSlice {
    Bytes nal;
    // Bit position where the header ends (before the alignment bits), in the RBSP bytes.
    std::int64_t headerEnd = 0;
};

inline BuiltSlice makeSlice(const SliceSpec& s) {
    H264Bits::Writer w;
    w.u(1, 0);
    w.u(2, static_cast<std::uint32_t>(s.refIdc));
    w.u(5, s.idr ? 5 : 1);
    w.ue(s.firstMB);
    w.ue(s.sliceType);
    w.ue(s.ppsID);
    w.u(4, s.frameNum);
    if (s.idr) {
        w.ue(s.idrPicID);
    }
    w.u(6, s.pocLsb);
    const bool predictive = s.sliceType % 5 == 0;
    if (predictive) {
        w.u(1, s.overrideRefs ? 1 : 0);
        if (s.overrideRefs) {
            w.ue(s.refsMinus1);
        }
        w.u(1, s.modifications.empty() ? 0 : 1);
        for (const std::uint32_t value : s.modifications) {
            w.ue(value);
        }
    }
    if (s.refIdc != 0) {
        if (s.idr) {
            w.u(2, 0);
        } else {
            w.u(1, s.markings.empty() ? 0 : 1);
            for (const std::uint32_t value : s.markings) {
                w.ue(value);
            }
        }
    }
    if (predictive) {
        w.ue(s.cabacInitIdc);
    }
    w.ue(s.qpDeltaCode);
    w.ue(s.deblockingIdc);
    if (s.deblockingIdc != 1) {
        w.ue(0);
        w.ue(0);
    }
    BuiltSlice built;
    built.headerEnd = w.position();
    while (w.position() % 8 != 0) {
        w.bit(1);
    }
    Bytes rbsp = w.take();
    rbsp.insert(rbsp.end(), s.data.begin(), s.data.end());
    built.nal = H264Bits::escape(rbsp);
    return built;
}

// The SPS and PPS that makeSlice's slices fit: High profile, 4-bit frame_num, 6-bit picture order count lsb.
inline SPSSpec sliceSPS() {
    SPSSpec spec;
    spec.log2MaxFrameNumMinus4 = 0;
    spec.pocType = 0;
    spec.log2MaxPocLsbMinus4 = 2;
    return spec;
}

inline Bytes annexB(const std::vector<Bytes>& units) {
    Bytes out;
    for (const Bytes& unit : units) {
        out.insert(out.end(), {0, 0, 0, 1});
        out.insert(out.end(), unit.begin(), unit.end());
    }
    return out;
}

}  // namespace tavrin::testing
