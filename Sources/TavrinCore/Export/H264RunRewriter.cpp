#include "TavrinCore/Export/H264RunRewriter.h"

#include <string>

#include "TavrinCore/Export/H264Bits.h"
#include "TavrinCore/Export/H264StreamError.h"

namespace tavrin {

namespace {

H264StreamError shape(std::string text) { return H264StreamError::unsupportedShape(std::move(text)); }

std::string ids(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    return std::to_string(a) + "/" + std::to_string(b) + "/" + std::to_string(c);
}

}  // namespace

H264RunRewriter::H264RunRewriter(std::span<const std::uint8_t> cpuSPS, std::span<const std::uint8_t> cpuPPS)
    : spsFields(cpuSPS), ppsFields(cpuPPS) {
    if (spsFields.profile != 100) {
        throw shape("profile " + std::to_string(spsFields.profile) + ", expected High (100)");
    }
    if (spsFields.id != 0 || ppsFields.id != 0 || ppsFields.spsID != 0) {
        throw shape("parameter set ids " + ids(spsFields.id, ppsFields.id, ppsFields.spsID) + ", expected 0");
    }
    if (!ppsFields.cabac) {
        throw shape("CAVLC");
    }
    if (ppsFields.weightedPred || ppsFields.weightedBipred != 0) {
        throw shape("weighted prediction");
    }
    if (ppsFields.redundantPicCount) {
        throw shape("redundant_pic_cnt");
    }
    originalSPS.assign(cpuSPS.begin(), cpuSPS.end());
    originalPPS.assign(cpuPPS.begin(), cpuPPS.end());
    sps = spsFields.renumbered(1);
    pps = ppsFields.renumbered(1);
}

std::vector<std::uint8_t> H264RunRewriter::rewriteSlice(std::span<const std::uint8_t> nal) const {
    const H264Bits::Bytes rbsp = H264Bits::unescape(nal);
    if (rbsp.empty()) {
        throw shape("empty NAL unit");
    }
    const int nalType = rbsp[0] & 0x1F;
    const int refIdc = (rbsp[0] >> 5) & 3;
    const bool idr = nalType == 5;
    H264Bits::Reader reader(rbsp);
    H264Bits::Writer writer;
    writer.reserve(rbsp.size() + 8);
    writer.copy(reader, 8);
    writer.ue(reader.ue());
    const std::uint32_t sliceType = reader.ue();
    writer.ue(sliceType);
    if (reader.ue() != 0) {
        throw shape("slice names a PPS other than 0");
    }
    writer.ue(1);
    const std::int64_t afterPPS = reader.position();
    const std::uint32_t kind = sliceType % 5;
    if (kind != 0 && kind != 2) {
        throw shape("slice type " + std::to_string(sliceType));
    }
    if (idr && kind != 2) {
        throw shape("IDR slice of type " + std::to_string(sliceType));
    }
    const bool predictive = kind == 0;

    reader.u(spsFields.log2MaxFrameNum);
    if (idr) {
        reader.ue();
    }
    if (spsFields.pocType == 0) {
        reader.u(spsFields.log2MaxPocLsb);
        if (ppsFields.bottomFieldPicOrder) {
            reader.ue();
        }
    }
    if (predictive) {
        if (reader.u(1) == 1) {
            reader.ue();
        }
        if (reader.u(1) == 1) {
            for (;;) {
                const std::uint32_t idc = reader.ue();
                if (idc == 3) {
                    break;
                }
                if (idc > 3) {
                    throw shape("modification_of_pic_nums_idc " + std::to_string(idc));
                }
                reader.ue();
            }
        }
    }
    if (refIdc != 0) {
        if (idr) {
            reader.u(2);
        } else if (reader.u(1) == 1) {
            for (;;) {
                const std::uint32_t operation = reader.ue();
                if (operation == 0) {
                    break;
                }
                if (operation > 6) {
                    throw shape("memory_management_control_operation " + std::to_string(operation));
                }
                if (operation == 3) {
                    reader.ue();
                    reader.ue();
                } else if (operation != 5) {
                    reader.ue();
                }
            }
        }
    }
    if (predictive) {
        reader.ue();
    }
    reader.ue();
    if (ppsFields.deblockingControl && reader.ue() != 1) {
        reader.ue();
        reader.ue();
    }
    const std::int64_t headerEnd = reader.position();
    while (reader.position() % 8 != 0) {
        if (reader.u(1) == 0) {
            throw shape("slice header misparsed (alignment bits)");
        }
    }
    const auto dataStart = static_cast<std::size_t>(reader.position() / 8);
    reader.setPosition(afterPPS);
    writer.copy(reader, headerEnd - afterPPS);
    while (writer.position() % 8 != 0) {
        writer.bit(1);
    }
    H264Bits::Bytes out = writer.take();
    out.insert(out.end(), rbsp.begin() + static_cast<std::ptrdiff_t>(dataStart), rbsp.end());
    return H264Bits::escape(out);
}

std::vector<H264AnnexB::AccessUnit> H264RunRewriter::rewrittenUnits(std::span<const std::uint8_t> annexB) const {
    std::vector<H264AnnexB::Bytes> units = H264AnnexB::nalUnits(annexB);
    for (H264AnnexB::Bytes& unit : units) {
        const int type = unit.empty() ? 0 : unit[0] & 0x1F;
        switch (type) {
        case 1:
        case 5:
            unit = rewriteSlice(unit);
            break;
        case 7:
            if (unit != originalSPS) {
                throw shape("in-band SPS changed");
            }
            break;
        case 8:
            if (unit != originalPPS) {
                throw shape("in-band PPS changed");
            }
            break;
        default:
            throw shape("NAL unit type " + std::to_string(type));
        }
    }
    return H264AnnexB::accessUnits(std::move(units));
}

std::vector<VideoSample> H264RunRewriter::sampleBuffers(std::span<const std::uint8_t> annexB,
                                                        const std::vector<MediaTime>& pts, MediaTime frameDuration,
                                                        bool startsRun,
                                                        const std::shared_ptr<const VideoFormat>& format) const {
    const std::vector<H264AnnexB::AccessUnit> units = rewrittenUnits(annexB);
    if (units.size() != pts.size()) {
        throw shape(std::to_string(units.size()) + " pictures for " + std::to_string(pts.size()) + " frames");
    }
    if (startsRun && (units.empty() || !units.front().isSync)) {
        throw shape("run doesn't start with an IDR");
    }
    std::vector<VideoSample> samples;
    samples.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        samples.push_back(H264AnnexB::sample(units[i], pts[i], frameDuration, format));
    }
    return samples;
}

}  // namespace tavrin
