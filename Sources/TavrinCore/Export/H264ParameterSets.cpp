#include "TavrinCore/Export/H264ParameterSets.h"

#include <algorithm>
#include <limits>
#include <string>

#include "TavrinCore/Export/H264AnnexB.h"
#include "TavrinCore/Export/H264RunRewriter.h"
#include "TavrinCore/Export/H264SPS.h"
#include "TavrinCore/Export/H264StreamError.h"

namespace tavrin::H264ParameterSets {

namespace {

H264StreamError shape(std::string text) { return H264StreamError::unsupportedShape(std::move(text)); }

int nalType(const Bytes& nal) { return nal.empty() ? -1 : nal[0] & 0x1F; }

std::string size(std::int64_t width, std::int64_t height) {
    return std::to_string(width) + "\u00D7" + std::to_string(height);
}

std::vector<Bytes> parseAVCC(std::span<const std::uint8_t> record) {
    std::vector<Bytes> sets;
    if (record.size() < 6) {
        return sets;
    }
    std::size_t at = 6;
    // Reads `count` sets behind 16-bit lengths; false when the record ends first.
    const auto readSets = [&](std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            if (at + 2 > record.size()) {
                return false;
            }
            const std::size_t length = (std::size_t{record[at]} << 8) | record[at + 1];
            if (at + 2 + length > record.size()) {
                return false;
            }
            sets.emplace_back(record.begin() + static_cast<std::ptrdiff_t>(at + 2),
                              record.begin() + static_cast<std::ptrdiff_t>(at + 2 + length));
            at += 2 + length;
        }
        return true;
    };
    if (!readSets(record[5] & 0x1F) || at >= record.size()) {
        return sets;
    }
    const std::size_t ppsCount = record[at++];
    readSets(ppsCount);
    return sets;
}

void appendSet(Bytes& out, const Bytes& set) {
    out.push_back(static_cast<std::uint8_t>(set.size() >> 8));
    out.push_back(static_cast<std::uint8_t>(set.size()));
    out.insert(out.end(), set.begin(), set.end());
}

std::pair<std::size_t, std::size_t> counts(const std::vector<Bytes>& sets) {
    const auto sps = static_cast<std::size_t>(std::count_if(sets.begin(), sets.end(), [](const Bytes& s) {
        return nalType(s) == 7;
    }));
    const auto pps = static_cast<std::size_t>(std::count_if(sets.begin(), sets.end(), [](const Bytes& s) {
        return nalType(s) == 8;
    }));
    return {sps, pps};
}

}  // namespace

std::vector<Bytes> parameterSets(const VideoFormat& format) {
    const auto found = format.extensions.atoms.find("avcC");
    if (format.codecType != "avc1" || found == format.extensions.atoms.end()) {
        return {};
    }
    return parseAVCC(found->second);
}

std::shared_ptr<const VideoFormat> format(const std::vector<Bytes>& sets, const VideoFormat* like,
                                          std::int64_t width, std::int64_t height) {
    std::vector<const Bytes*> spsList;
    std::vector<const Bytes*> ppsList;
    for (const Bytes& set : sets) {
        if (nalType(set) == 7) {
            spsList.push_back(&set);
        } else if (nalType(set) == 8) {
            ppsList.push_back(&set);
        }
    }
    const bool tooLong = std::any_of(sets.begin(), sets.end(), [](const Bytes& set) {
        return (nalType(set) == 7 || nalType(set) == 8) && set.size() >= 65536;
    });
    if (spsList.empty() || spsList.size() > 31 || ppsList.empty() || ppsList.size() > 255 || tooLong) {
        throw shape(std::to_string(spsList.size()) + " SPS and " + std::to_string(ppsList.size()) + " PPS");
    }
    std::vector<H264SPS> parsed;
    parsed.reserve(spsList.size());
    for (const Bytes* sps : spsList) {
        parsed.emplace_back(*sps);
    }
    for (const H264SPS& sps : parsed) {
        if (sps.profile != parsed.front().profile) {
            throw shape("SPS profiles differ");
        }
    }

    Bytes record;
    record.push_back(1);
    record.push_back((*spsList.front())[1]);
    std::uint8_t compatibility = 0xFF;
    std::uint8_t level = 0;
    for (const Bytes* sps : spsList) {
        compatibility &= (*sps)[2];
        level = std::max(level, (*sps)[3]);
    }
    record.push_back(compatibility);
    record.push_back(level);
    record.push_back(0xFF);
    record.push_back(static_cast<std::uint8_t>(0xE0 | spsList.size()));
    for (const Bytes* sps : spsList) {
        appendSet(record, *sps);
    }
    record.push_back(static_cast<std::uint8_t>(ppsList.size()));
    for (const Bytes* pps : ppsList) {
        appendSet(record, *pps);
    }
    const H264SPS& first = parsed.front();
    if (first.profile == 100 || first.profile == 110 || first.profile == 122 || first.profile == 144) {
        record.push_back(static_cast<std::uint8_t>(0xFC | first.chromaFormat));
        record.push_back(static_cast<std::uint8_t>(0xF8 | first.bitDepthLuma));
        record.push_back(static_cast<std::uint8_t>(0xF8 | first.bitDepthChroma));
        record.push_back(0);
    }

    constexpr std::int64_t int32Max = std::numeric_limits<std::int32_t>::max();
    if (width <= 0 || height <= 0 || width > int32Max || height > int32Max) {
        throw H264StreamError::coreMedia(H264StreamError::invalidParameter);
    }
    auto result = std::make_shared<VideoFormat>();
    result->codecType = "avc1";
    result->width = static_cast<int>(width);
    result->height = static_cast<int>(height);
    if (like != nullptr) {
        result->extensions = like->extensions;
    }
    result->extensions.atoms["avcC"] = std::move(record);
    if (parameterSets(*result).size() != spsList.size() + ppsList.size()) {
        throw H264StreamError::coreMedia(H264StreamError::invalidParameter);
    }
    return result;
}

std::shared_ptr<const VideoFormat> merged(const VideoFormat& hardware, std::span<const std::uint8_t> cpuSPS,
                                          std::span<const std::uint8_t> cpuPPS) {
    const std::vector<Bytes> hardwareSets = parameterSets(hardware);
    const auto [spsCount, ppsCount] = counts(hardwareSets);
    if (hardwareSets.size() != 2 || spsCount != 1 || ppsCount != 1) {
        throw shape("hardware format has " + std::to_string(spsCount) + " SPS and " + std::to_string(ppsCount) +
                    " PPS");
    }
    const Bytes& hardwareSPSBytes = nalType(hardwareSets[0]) == 7 ? hardwareSets[0] : hardwareSets[1];
    const Bytes& hardwarePPSBytes = nalType(hardwareSets[0]) == 7 ? hardwareSets[1] : hardwareSets[0];
    const H264SPS hardwareSPS(hardwareSPSBytes);
    const H264PPS hardwarePPS(hardwarePPSBytes);
    if (hardwareSPS.id != 0 || hardwarePPS.id != 0 || hardwarePPS.spsID != 0) {
        throw shape("hardware parameter set ids " + std::to_string(hardwareSPS.id) + "/" +
                    std::to_string(hardwarePPS.id) + "/" + std::to_string(hardwarePPS.spsID) + ", expected 0");
    }
    const H264RunRewriter rewriter(cpuSPS, cpuPPS);
    if (hardwareSPS.profile != rewriter.spsFields.profile) {
        throw shape("profiles differ: hardware " + std::to_string(hardwareSPS.profile) + ", OpenH264 " +
                    std::to_string(rewriter.spsFields.profile));
    }
    if (rewriter.spsFields.width != hardware.width || rewriter.spsFields.height != hardware.height) {
        throw shape("OpenH264 is " + size(rewriter.spsFields.width, rewriter.spsFields.height) + ", hardware " +
                    size(hardware.width, hardware.height));
    }
    return format({hardwareSPSBytes, rewriter.sps, hardwarePPSBytes, rewriter.pps}, &hardware, hardware.width,
                  hardware.height);
}

VideoSample retagged(const VideoSample& sample, const std::shared_ptr<const VideoFormat>& format) {
    if (!sample.data || sample.data->empty()) {
        throw shape("sample without data");
    }
    if (!sample.format) {
        throw shape("sample without a format description");
    }
    if (sample.format != format) {
        const std::vector<Bytes> own = parameterSets(*sample.format);
        const std::vector<Bytes> target = parameterSets(*format);
        if (own != target) {
            const auto firstOf = [&](int type) -> const Bytes* {
                const auto found = std::find_if(target.begin(), target.end(),
                                                [&](const Bytes& set) { return nalType(set) == type; });
                return found == target.end() ? nullptr : &*found;
            };
            const Bytes* sps = firstOf(7);
            const Bytes* pps = firstOf(8);
            if (sps == nullptr || pps == nullptr || own != std::vector<Bytes>{*sps, *pps}) {
                throw shape("hardware parameter sets changed since the format was merged");
            }
        }
    }
    VideoSample result;
    result.data = sample.data;
    result.pts = sample.pts;
    result.duration = sample.duration;
    result.format = format;
    H264AnnexB::setAttachments(result, sample.attachments);
    return result;
}

std::vector<Bytes> fromExtradata(std::span<const std::uint8_t> extradata) {
    std::vector<Bytes> sets = !extradata.empty() && extradata[0] == 1 ? parseAVCC(extradata)
                                                                      : H264AnnexB::nalUnits(extradata);
    std::erase_if(sets, [](const Bytes& set) { return nalType(set) != 7 && nalType(set) != 8; });
    return sets;
}

}  // namespace tavrin::H264ParameterSets
