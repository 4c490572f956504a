#include "TavrinCore/Media/MediaAsset.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <list>
#include <mutex>
#include <system_error>
#include <unordered_map>

#include "TavrinCore/Media/FFmpegHandles.h"
#include "TavrinCore/Media/MediaError.h"

extern "C" {
#include <libavutil/display.h>
}

namespace tavrin {

namespace {

constexpr std::size_t cacheCapacity = 64;

struct CacheEntry {
    std::uintmax_t size = 0;
    std::filesystem::file_time_type modified;
    std::shared_ptr<const MediaAsset> asset;
};

struct ProbeCache {
    std::mutex mutex;
    std::unordered_map<std::string, CacheEntry> entries;
    std::list<std::string> order;  // least recently stored first
};

ProbeCache& probeCache() {
    static ProbeCache cache;
    return cache;
}

MediaTime timeIn(std::int64_t ticks, AVRational base) {
    // ticks × num / den seconds.
    return MediaTime::make(ticks, base.den).scaled(base.num, 1);
}

AffineTransform transformOf(const AVStream* stream) {
    size_t size = 0;
    const auto* data = av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, &size);
    if (data == nullptr || size < 9 * sizeof(std::int32_t)) {
        return AffineTransform::identity();
    }
    std::int32_t m[9];
    std::memcpy(m, data, sizeof m);
    constexpr double unit = 65536.0;
    return {m[0] / unit, m[1] / unit, m[3] / unit, m[4] / unit, m[6] / unit, m[7] / unit};
}

std::uint32_t bigEndian32(const unsigned char* bytes) {
    return (std::uint32_t(bytes[0]) << 24) | (std::uint32_t(bytes[1]) << 16) | (std::uint32_t(bytes[2]) << 8) | bytes[3];
}

// Whether an MP4 file is fragmented: its movie box announces fragments ("mvex"). Reads only the box headers up
// to the movie box and that box itself.
bool isFragmentedMP4(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::uint64_t offset = 0;
    for (int boxes = 0; boxes < 16 && file; ++boxes) {
        unsigned char header[16];
        file.seekg(static_cast<std::streamoff>(offset));
        if (!file.read(reinterpret_cast<char*>(header), 8)) {
            return false;
        }
        std::uint64_t size = bigEndian32(header);
        std::uint64_t headerSize = 8;
        if (size == 1) {
            if (!file.read(reinterpret_cast<char*>(header + 8), 8)) {
                return false;
            }
            size = (std::uint64_t(bigEndian32(header + 8)) << 32) | bigEndian32(header + 12);
            headerSize = 16;
        }
        if (size < headerSize) {
            return false;
        }
        if (std::memcmp(header + 4, "moov", 4) == 0) {
            // The movie box of a fragmented file is small; don't read a large one whole.
            const std::uint64_t bodySize = std::min<std::uint64_t>(size - headerSize, 1 << 20);
            std::string body(bodySize, '\0');
            file.read(body.data(), static_cast<std::streamsize>(bodySize));
            std::uint64_t child = 0;
            while (child + 8 <= body.size()) {
                const std::uint64_t childSize = bigEndian32(reinterpret_cast<const unsigned char*>(body.data() + child));
                if (body.compare(child + 4, 4, "mvex") == 0) {
                    return true;
                }
                if (childSize < 8) {
                    return false;
                }
                child += childSize;
            }
            return false;
        }
        if (std::memcmp(header + 4, "moof", 4) == 0) {
            return true;
        }
        offset += size;
    }
    return false;
}

MediaTimeRange timeRangeOf(const AVFormatContext* format, const AVStream* stream, bool fragmented) {
    const std::int64_t start = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
    MediaTime duration = MediaTime::zero();
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0) {
        // The demuxer gives a fragmented track's end, and other tracks' lengths.
        const std::int64_t length = fragmented ? stream->duration - start : stream->duration;
        duration = timeIn(std::max<std::int64_t>(0, length), stream->time_base);
    } else if (format->duration != AV_NOPTS_VALUE && format->duration > 0) {
        const MediaTime whole = MediaTime::make(format->duration, AV_TIME_BASE);
        const MediaTime formatStart =
            format->start_time == AV_NOPTS_VALUE ? MediaTime::zero() : MediaTime::make(format->start_time, AV_TIME_BASE);
        duration = max(MediaTime::zero(), whole + formatStart - timeIn(start, stream->time_base));
    }
    return {timeIn(start, stream->time_base), duration};
}

}  // namespace

std::shared_ptr<const MediaAsset> MediaAsset::probe(const std::filesystem::path& path) {
    AVFormatContext* raw = nullptr;
    if (const int code = avformat_open_input(&raw, path.c_str(), nullptr, nullptr); code < 0) {
        throw MediaError::ffmpeg("Couldn't open the media file", path, code);
    }
    ffmpeg::InputFormat format(raw);
    if (const int code = avformat_find_stream_info(format.get(), nullptr); code < 0) {
        throw MediaError::ffmpeg("Couldn't read the media file", path, code);
    }

    const std::string formatName = format->iformat != nullptr ? format->iformat->name : "";
    const bool fragmented = formatName.find("mp4") != std::string::npos && isFragmentedMP4(path);
    auto asset = std::make_shared<MediaAsset>();
    asset->path_ = path;
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const AVStream* stream = format->streams[i];
        const AVCodecParameters* parameters = stream->codecpar;
        MediaTrack track;
        track.file = path;
        track.index = static_cast<int>(i);
        if (parameters->codec_type == AVMEDIA_TYPE_VIDEO) {
            if (stream->disposition & AV_DISPOSITION_ATTACHED_PIC) {
                continue;
            }
            track.type = MediaType::video;
            track.naturalSize = {static_cast<double>(parameters->width), static_cast<double>(parameters->height)};
            track.preferredTransform = transformOf(stream);
            const AVRational rate = stream->avg_frame_rate.num > 0 ? stream->avg_frame_rate : stream->r_frame_rate;
            track.nominalFrameRate = rate.den > 0 ? av_q2d(rate) : 0;
        } else if (parameters->codec_type == AVMEDIA_TYPE_AUDIO) {
            track.type = MediaType::audio;
            track.sampleRate = parameters->sample_rate;
            track.channelCount = parameters->ch_layout.nb_channels;
        } else {
            continue;
        }
        const char* name = avcodec_get_name(parameters->codec_id);
        track.codecName = name != nullptr ? name : "";
        track.timeRange = timeRangeOf(format.get(), stream, fragmented);
        asset->duration_ = max(asset->duration_, track.timeRange.end());
        asset->tracks_.push_back(std::move(track));
    }
    return asset;
}

std::shared_ptr<const MediaAsset> MediaAsset::open(const std::filesystem::path& path) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    const auto modified = error ? std::filesystem::file_time_type() : std::filesystem::last_write_time(path, error);
    if (error) {
        throw MediaError::file("Couldn't open the media file", path, error.message());
    }
    const std::string key = std::filesystem::absolute(path).lexically_normal().string();
    ProbeCache& cache = probeCache();
    {
        std::lock_guard lock(cache.mutex);
        if (const auto found = cache.entries.find(key);
            found != cache.entries.end() && found->second.size == size && found->second.modified == modified) {
            return found->second.asset;
        }
    }
    auto asset = probe(path);
    std::lock_guard lock(cache.mutex);
    if (cache.entries.find(key) == cache.entries.end()) {
        cache.order.push_back(key);
    }
    cache.entries[key] = CacheEntry{size, modified, asset};
    while (cache.order.size() > cacheCapacity) {
        cache.entries.erase(cache.order.front());
        cache.order.pop_front();
    }
    return asset;
}

void MediaAsset::clearCache() {
    ProbeCache& cache = probeCache();
    std::lock_guard lock(cache.mutex);
    cache.entries.clear();
    cache.order.clear();
}

std::vector<const MediaTrack*> MediaAsset::tracks(MediaType type) const {
    std::vector<const MediaTrack*> result;
    for (const MediaTrack& track : tracks_) {
        if (track.type == type) {
            result.push_back(&track);
        }
    }
    return result;
}

const MediaTrack* MediaAsset::firstTrack(MediaType type) const {
    for (const MediaTrack& track : tracks_) {
        if (track.type == type) {
            return &track;
        }
    }
    return nullptr;
}

const MediaTrack* MediaAsset::track(int index) const {
    for (const MediaTrack& track : tracks_) {
        if (track.index == index) {
            return &track;
        }
    }
    return nullptr;
}

Size displaySize(Size natural, const AffineTransform& transform) {
    const Rect box = transform.apply(Rect(0, 0, natural.width, natural.height));
    return {std::fabs(box.width()), std::fabs(box.height())};
}

}  // namespace tavrin
