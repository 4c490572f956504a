#include "TavrinCore/Export/H264AnnexB.h"

#include <optional>
#include <string>

#include "TavrinCore/Export/H264Bits.h"
#include "TavrinCore/Export/H264StreamError.h"

namespace tavrin::H264AnnexB {

namespace {

void appendTrimmed(std::vector<Bytes>& units, std::span<const std::uint8_t> bytes) {
    std::size_t size = bytes.size();
    while (size > 0 && bytes[size - 1] == 0) {
        --size;
    }
    if (size > 0) {
        units.emplace_back(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
    }
}

int nalType(const Bytes& nal) { return nal.empty() ? 0 : nal[0] & 0x1F; }

std::uint32_t firstMBInSlice(const Bytes& nal) {
    const std::size_t head = nal.size() < 16 ? nal.size() : 16;
    const H264Bits::Bytes rbsp = H264Bits::unescape(std::span(nal.data(), head));
    H264Bits::Reader reader(rbsp, 8);
    return reader.ue();
}

}  // namespace

std::vector<Bytes> nalUnits(std::span<const std::uint8_t> stream) {
    std::vector<Bytes> units;
    if (stream.size() < 3) {
        return units;
    }
    std::optional<std::size_t> unitStart;
    std::size_t i = 0;
    while (i + 2 < stream.size()) {
        if (stream[i] == 0 && stream[i + 1] == 0 && stream[i + 2] == 1) {
            if (unitStart) {
                appendTrimmed(units, stream.subspan(*unitStart, i - *unitStart));
            }
            unitStart = i + 3;
            i += 3;
        } else {
            ++i;
        }
    }
    if (unitStart && *unitStart <= stream.size()) {
        appendTrimmed(units, stream.subspan(*unitStart));
    }
    return units;
}

std::vector<AccessUnit> accessUnits(std::vector<Bytes> nals) {
    std::vector<AccessUnit> result;
    AccessUnit current;
    const auto close = [&] {
        result.push_back(std::move(current));
        current = AccessUnit{};
    };
    for (Bytes& nal : nals) {
        const int type = nalType(nal);
        if (type != 1 && type != 5) {
            if (current.hasSlice) {
                close();
            }
            current.nals.push_back(std::move(nal));
            continue;
        }
        const std::uint32_t firstMB = firstMBInSlice(nal);
        const bool idr = type == 5;
        if (firstMB == 0) {
            if (current.hasSlice) {
                close();
            }
            current.isSync = idr;
            current.lastFirstMB = 0;
            current.hasSlice = true;
        } else {
            if (!current.hasSlice || firstMB <= current.lastFirstMB) {
                throw H264StreamError::unsupportedShape("first_mb_in_slice " + std::to_string(firstMB) +
                                                        " out of order");
            }
            if (idr != current.isSync) {
                throw H264StreamError::unsupportedShape("picture mixes IDR and non-IDR slices");
            }
            current.lastFirstMB = firstMB;
        }
        current.nals.push_back(std::move(nal));
    }
    if (current.hasSlice) {
        close();
    }
    return result;
}

void appendLengthPrefixed(Bytes& out, std::span<const std::uint8_t> nal) {
    const auto size = static_cast<std::uint32_t>(nal.size());
    out.push_back(static_cast<std::uint8_t>(size >> 24));
    out.push_back(static_cast<std::uint8_t>(size >> 16));
    out.push_back(static_cast<std::uint8_t>(size >> 8));
    out.push_back(static_cast<std::uint8_t>(size));
    out.insert(out.end(), nal.begin(), nal.end());
}

VideoSample sample(const AccessUnit& unit, MediaTime pts, MediaTime duration,
                   std::shared_ptr<const VideoFormat> format) {
    const auto kept = [](const Bytes& nal) {
        const int type = nalType(nal);
        return type != 7 && type != 8 && type != 9;
    };
    std::size_t size = 0;
    for (const Bytes& nal : unit.nals) {
        if (kept(nal)) {
            size += 4 + nal.size();
        }
    }
    auto data = std::make_shared<Bytes>();
    data->reserve(size);
    for (const Bytes& nal : unit.nals) {
        if (kept(nal)) {
            appendLengthPrefixed(*data, nal);
        }
    }
    VideoSample result;
    result.data = std::move(data);
    result.pts = pts;
    result.duration = duration;
    result.format = std::move(format);
    setAttachments(result, {.notSync = !unit.isSync, .dependsOnOthers = !unit.isSync});
    return result;
}

void setAttachments(VideoSample& sample, const SampleAttachments& attachments) {
    if (attachments.notSync) {
        sample.attachments.notSync = attachments.notSync;
    }
    if (attachments.dependsOnOthers) {
        sample.attachments.dependsOnOthers = attachments.dependsOnOthers;
    }
}

}  // namespace tavrin::H264AnnexB
