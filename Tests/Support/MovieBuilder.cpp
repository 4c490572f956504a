#include "Support/MovieBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <memory>
#include <numbers>
#include <stdexcept>

#include "TavrinCore/Media/FFmpegHandles.h"
#include "TavrinCore/Media/MediaError.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
}

namespace tavrin::testing {

namespace {

void check(int code, const char* what) {
    if (code < 0) {
        throw std::runtime_error(std::string(what) + ": " + ffmpegErrorText(code));
    }
}

constexpr int videoTicksPerSecond = 600;

// The encoders' statistics would fill the test logs.
[[maybe_unused]] const bool quietLogs = [] {
    av_log_set_level(AV_LOG_ERROR);
    return true;
}();

struct EncodedPacket {
    ffmpeg::Packet packet;
    int stream = 0;
    double dtsSeconds = 0;
    bool isVideoKey = false;
    double ptsSeconds = 0;
};

struct StreamEncoder {
    ffmpeg::CodecContext codec;
    AVStream* stream = nullptr;
    bool isVideo = false;
    // In the encoder's time base.
    std::int64_t packetDuration = 0;
};

void drawIndex(AVFrame* frame, int index) {
    const int width = frame->width;
    const int height = frame->height;
    drawFrameIndex(frame->data[0], frame->linesize[0], width, height, index);
    const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(frame->format));
    const int chromaWidth = AV_CEIL_RSHIFT(width, descriptor->log2_chroma_w);
    const int chromaHeight = AV_CEIL_RSHIFT(height, descriptor->log2_chroma_h);
    for (int plane = 1; plane <= 2; ++plane) {
        for (int y = 0; y < chromaHeight; ++y) {
            std::memset(frame->data[plane] + static_cast<std::ptrdiff_t>(y) * frame->linesize[plane], 128,
                        static_cast<std::size_t>(chromaWidth));
        }
    }
}

void drawPicture(AVFrame* frame, const QImage& source) {
    const QImage picture = source.convertToFormat(QImage::Format_RGBA8888)
                               .scaled(frame->width, frame->height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    ffmpeg::Scale scale(sws_getContext(picture.width(), picture.height(), AV_PIX_FMT_RGBA, frame->width, frame->height,
                                       static_cast<AVPixelFormat>(frame->format), SWS_BILINEAR, nullptr, nullptr,
                                       nullptr));
    if (!scale) {
        throw std::runtime_error("no conversion for the test picture");
    }
    const std::uint8_t* const sourcePlanes[4] = {picture.constBits(), nullptr, nullptr, nullptr};
    const int sourceStrides[4] = {static_cast<int>(picture.bytesPerLine()), 0, 0, 0};
    sws_scale(scale.get(), sourcePlanes, sourceStrides, 0, picture.height(), frame->data, frame->linesize);
}

void drain(StreamEncoder& encoder, std::vector<EncodedPacket>& packets) {
    for (;;) {
        ffmpeg::Packet packet = ffmpeg::makePacket();
        const int code = avcodec_receive_packet(encoder.codec.get(), packet.get());
        if (code == AVERROR(EAGAIN) || code == AVERROR_EOF) {
            return;
        }
        check(code, "encoding");
        if (packet->duration <= 0) {
            packet->duration = encoder.packetDuration;
        }
        av_packet_rescale_ts(packet.get(), encoder.codec->time_base, encoder.stream->time_base);
        packet->stream_index = encoder.stream->index;
        EncodedPacket entry;
        entry.stream = encoder.stream->index;
        entry.dtsSeconds = static_cast<double>(packet->dts) * av_q2d(encoder.stream->time_base);
        entry.ptsSeconds = static_cast<double>(packet->pts) * av_q2d(encoder.stream->time_base);
        entry.isVideoKey = encoder.isVideo && (packet->flags & AV_PKT_FLAG_KEY) != 0;
        entry.packet = std::move(packet);
        packets.push_back(std::move(entry));
    }
}

StreamEncoder addVideo(AVFormatContext* output, const MovieSpec& spec) {
    if (videoTicksPerSecond % spec.framesPerSecond != 0) {
        throw std::invalid_argument("the frame rate must divide 600");
    }
    const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
    if (codec == nullptr) {
        throw std::runtime_error("libx264 is not available");
    }
    StreamEncoder encoder;
    encoder.isVideo = true;
    encoder.packetDuration = videoTicksPerSecond / spec.framesPerSecond;
    encoder.codec.reset(avcodec_alloc_context3(codec));
    AVCodecContext* context = encoder.codec.get();
    context->width = spec.width;
    context->height = spec.height;
    context->pix_fmt = av_get_pix_fmt(spec.pixelFormat.c_str());
    context->time_base = {1, videoTicksPerSecond};
    context->framerate = {spec.framesPerSecond, 1};
    context->gop_size = spec.keyframeInterval;
    context->max_b_frames = spec.bFrames ? 2 : 0;
    context->thread_count = 1;
    av_opt_set(context->priv_data, "preset", spec.bFrames ? "veryfast" : "ultrafast", 0);
    if (!spec.bFrames) {
        av_opt_set(context->priv_data, "tune", "zerolatency", 0);
    }
    av_opt_set(context->priv_data, "qp", "8", 0);
    const std::string params = "keyint=" + std::to_string(spec.keyframeInterval) +
                               ":min-keyint=" + std::to_string(spec.keyframeInterval) + ":scenecut=0";
    av_opt_set(context->priv_data, "x264-params", params.c_str(), 0);
    if ((output->oformat->flags & AVFMT_GLOBALHEADER) != 0) {
        context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    check(avcodec_open2(context, codec, nullptr), "opening libx264");
    encoder.stream = avformat_new_stream(output, nullptr);
    check(avcodec_parameters_from_context(encoder.stream->codecpar, context), "video parameters");
    encoder.stream->time_base = context->time_base;
    if (spec.displayMatrix) {
        auto* matrix = reinterpret_cast<std::int32_t*>(
            av_stream_new_side_data(encoder.stream, AV_PKT_DATA_DISPLAYMATRIX, 9 * sizeof(std::int32_t)));
        const AffineTransform& t = *spec.displayMatrix;
        const auto fixed = [](double v) { return static_cast<std::int32_t>(std::lround(v * 65536.0)); };
        const std::int32_t values[9] = {fixed(t.a), fixed(t.b),  0,           fixed(t.c), fixed(t.d),
                                        0,          fixed(t.tx), fixed(t.ty), 1 << 30};
        std::memcpy(matrix, values, sizeof values);
    }
    return encoder;
}

StreamEncoder addAudio(AVFormatContext* output, const MovieSpec& spec) {
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
    StreamEncoder encoder;
    encoder.codec.reset(avcodec_alloc_context3(codec));
    AVCodecContext* context = encoder.codec.get();
    context->sample_fmt = AV_SAMPLE_FMT_FLTP;
    context->sample_rate = spec.sampleRate;
    av_channel_layout_default(&context->ch_layout, spec.channelCount);
    context->bit_rate = 96000;
    context->time_base = {1, spec.sampleRate};
    if ((output->oformat->flags & AVFMT_GLOBALHEADER) != 0) {
        context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    check(avcodec_open2(context, codec, nullptr), "opening the AAC encoder");
    encoder.packetDuration = context->frame_size > 0 ? context->frame_size : 1024;
    encoder.stream = avformat_new_stream(output, nullptr);
    check(avcodec_parameters_from_context(encoder.stream->codecpar, context), "audio parameters");
    encoder.stream->time_base = context->time_base;
    return encoder;
}

void encodeVideo(StreamEncoder& encoder, const MovieSpec& spec, std::vector<EncodedPacket>& packets) {
    const std::int64_t ticksPerFrame = videoTicksPerSecond / spec.framesPerSecond;
    const std::int64_t firstPts = std::llround(spec.videoStartSeconds * videoTicksPerSecond);
    ffmpeg::Frame frame = ffmpeg::makeFrame();
    frame->format = encoder.codec->pix_fmt;
    frame->width = spec.width;
    frame->height = spec.height;
    check(av_frame_get_buffer(frame.get(), 0), "frame buffer");
    for (int i = 0; i < spec.frameCount; ++i) {
        check(av_frame_make_writable(frame.get()), "frame buffer");
        if (spec.picture) {
            drawPicture(frame.get(), spec.picture(spec.firstIndex + i));
        } else {
            drawIndex(frame.get(), spec.firstIndex + i);
        }
        frame->pts = firstPts + i * ticksPerFrame;
        check(avcodec_send_frame(encoder.codec.get(), frame.get()), "encoding a frame");
        drain(encoder, packets);
    }
    check(avcodec_send_frame(encoder.codec.get(), nullptr), "flushing");
    drain(encoder, packets);
}

void encodeAudio(StreamEncoder& encoder, const MovieSpec& spec, std::vector<EncodedPacket>& packets) {
    AVCodecContext* context = encoder.codec.get();
    const int frameSize = context->frame_size > 0 ? context->frame_size : 1024;
    const std::int64_t total = spec.audioSamples.empty() ? std::llround(spec.audioSeconds * spec.sampleRate)
                                                         : static_cast<std::int64_t>(spec.audioSamples.size());
    const std::int64_t firstPts = std::llround(spec.audioStartSeconds * spec.sampleRate);
    ffmpeg::Frame frame = ffmpeg::makeFrame();
    for (std::int64_t done = 0; done < total; done += frameSize) {
        const int count = static_cast<int>(std::min<std::int64_t>(frameSize, total - done));
        av_frame_unref(frame.get());
        frame->format = context->sample_fmt;
        frame->sample_rate = context->sample_rate;
        check(av_channel_layout_copy(&frame->ch_layout, &context->ch_layout), "channel layout");
        frame->nb_samples = count;
        check(av_frame_get_buffer(frame.get(), 0), "audio buffer");
        for (int channel = 0; channel < spec.channelCount; ++channel) {
            auto* samples = reinterpret_cast<float*>(frame->data[channel]);
            for (int n = 0; n < count; ++n) {
                if (!spec.audioSamples.empty()) {
                    samples[n] = spec.audioSamples[static_cast<std::size_t>(done + n)];
                    continue;
                }
                const double t = static_cast<double>(done + n) / spec.sampleRate;
                samples[n] = static_cast<float>(spec.toneAmplitude * std::sin(2 * std::numbers::pi * spec.toneHz * t));
            }
        }
        frame->pts = firstPts + done;
        check(avcodec_send_frame(context, frame.get()), "encoding audio");
        drain(encoder, packets);
    }
    check(avcodec_send_frame(context, nullptr), "flushing audio");
    drain(encoder, packets);
}

// Adds the video and audio streams the MovieSpec asks for to the output, with their encoders open.
std::vector<StreamEncoder> addStreams(AVFormatContext* output, const MovieSpec& spec) {
    std::vector<StreamEncoder> encoders;
    if (spec.frameCount > 0) {
        encoders.push_back(addVideo(output, spec));
    }
    if (spec.hasAudio()) {
        encoders.push_back(addAudio(output, spec));
    }
    if (encoders.empty()) {
        throw std::invalid_argument("a movie needs video or audio");
    }
    return encoders;
}

// Encodes every stream, after the header has fixed the streams' time bases, and gives the packets in decoding
// order.
std::vector<EncodedPacket> encodeAll(const MovieSpec& spec, std::vector<StreamEncoder>& encoders) {
    std::vector<EncodedPacket> packets;
    for (StreamEncoder& encoder : encoders) {
        if (encoder.isVideo) {
            encodeVideo(encoder, spec, packets);
        } else {
            encodeAudio(encoder, spec, packets);
        }
    }
    const double audioStart = spec.audioStartSeconds;
    std::erase_if(packets, [&](const EncodedPacket& packet) {
        return packet.stream == (spec.frameCount > 0 ? 1 : 0) &&
               std::any_of(spec.droppedAudioSeconds.begin(), spec.droppedAudioSeconds.end(), [&](const auto& span) {
                   return packet.ptsSeconds >= audioStart + span.first && packet.ptsSeconds < audioStart + span.second;
               });
    });
    std::stable_sort(packets.begin(), packets.end(),
                     [](const EncodedPacket& a, const EncodedPacket& b) { return a.dtsSeconds < b.dtsSeconds; });
    return packets;
}

void writeFile(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream stream(file, std::ios::binary | std::ios::trunc);
    stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!stream) {
        throw std::runtime_error("could not write " + file.string());
    }
}

// Collects what a muxer writes, so that each fragment can become a file of its own.
struct ByteSink {
    std::string bytes;

    static int write(void* opaque, std::uint8_t* data, int size) {
        static_cast<ByteSink*>(opaque)->bytes.append(reinterpret_cast<const char*>(data),
                                                     static_cast<std::size_t>(size));
        return size;
    }
    std::string take() {
        std::string taken;
        taken.swap(bytes);
        return taken;
    }
};

struct CustomOutput {
    AVFormatContext* context = nullptr;
    AVIOContext* io = nullptr;
    ~CustomOutput() {
        if (io != nullptr) {
            av_freep(&io->buffer);
            avio_context_free(&io);
        }
        avformat_free_context(context);
    }
};

std::string fourDigits(int number) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d", number);
    return text;
}

}  // namespace

void drawFrameIndex(std::uint8_t* luma, std::ptrdiff_t stride, int width, int height, int index) {
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = luma + static_cast<std::ptrdiff_t>(y) * stride;
        const int blockRow = std::min(2, y * 3 / height);
        for (int x = 0; x < width; ++x) {
            const int blockColumn = std::min(3, x * 4 / width);
            const int bit = blockRow * 4 + blockColumn;
            row[x] = ((index >> (11 - bit)) & 1) != 0 ? 235 : 16;
        }
    }
}

MovieSpec pictureSpec(int frameCount, int firstIndex) {
    MovieSpec spec;
    spec.frameCount = frameCount;
    spec.firstIndex = firstIndex;
    spec.keyframeInterval = 15;
    return spec;
}

MovieSpec toneSpec(double seconds, double amplitude) {
    MovieSpec spec;
    spec.audioSeconds = seconds;
    spec.toneAmplitude = amplitude;
    return spec;
}

void writeMovie(const std::filesystem::path& file, const MovieSpec& spec) {
    AVFormatContext* raw = nullptr;
    check(avformat_alloc_output_context2(&raw, nullptr, nullptr, file.c_str()), "output format");
    ffmpeg::OutputFormat output(raw);
    std::vector<StreamEncoder> encoders = addStreams(output.get(), spec);
    check(avio_open(&output->pb, file.c_str(), AVIO_FLAG_WRITE), "opening the movie file");
    check(avformat_write_header(output.get(), nullptr), "movie header");
    std::vector<EncodedPacket> packets = encodeAll(spec, encoders);
    for (EncodedPacket& entry : packets) {
        check(av_interleaved_write_frame(output.get(), entry.packet.get()), "writing a packet");
    }
    check(av_write_trailer(output.get()), "movie trailer");
}

void writeFragmentedMovie(const MovieSpec& spec, double segmentSeconds,
                          const std::function<void(const MovieFragment&)>& receive) {
    CustomOutput output;
    check(avformat_alloc_output_context2(&output.context, nullptr, "mp4", nullptr), "fragment format");
    ByteSink sink;
    constexpr int bufferSize = 1 << 16;
    auto* buffer = static_cast<std::uint8_t*>(av_malloc(bufferSize));
    output.io = avio_alloc_context(buffer, bufferSize, 1, &sink, nullptr, &ByteSink::write, nullptr);
    output.context->pb = output.io;
    output.context->flags |= AVFMT_FLAG_CUSTOM_IO;

    std::vector<StreamEncoder> encoders = addStreams(output.context, spec);
    // Keep the first timestamp as it is (the muxer would otherwise move it to zero).
    output.context->avoid_negative_ts = AVFMT_AVOID_NEG_TS_MAKE_NON_NEGATIVE;
    AVDictionary* muxOptions = nullptr;
    av_dict_set(&muxOptions, "movflags", "frag_custom+empty_moov+default_base_moof+frag_discont", 0);
    const int headerCode = avformat_write_header(output.context, &muxOptions);
    av_dict_free(&muxOptions);
    check(headerCode, "fragment header");
    avio_flush(output.io);
    std::vector<EncodedPacket> packets = encodeAll(spec, encoders);
    const std::string initialization = sink.take();
    receive(MovieFragment{initialization, true, 0});

    const bool hasVideo = spec.frameCount > 0;
    const double start = hasVideo ? spec.videoStartSeconds : spec.audioStartSeconds;
    double segmentStart = start;
    double lastEnd = start;
    const auto cut = [&](double at) {
        check(av_write_frame(output.context, nullptr), "flushing a fragment");
        avio_flush(output.io);
        const std::string bytes = sink.take();
        if (bytes.empty()) {
            return;
        }
        receive(MovieFragment{bytes, false, at - segmentStart});
        segmentStart = at;
    };
    for (EncodedPacket& entry : packets) {
        const bool boundary = hasVideo ? entry.isVideoKey : true;
        if (boundary && entry.ptsSeconds >= segmentStart + segmentSeconds - 1e-9 && entry.dtsSeconds > start - 1e-9) {
            cut(entry.ptsSeconds);
        }
        lastEnd = std::max(lastEnd, entry.ptsSeconds);
        check(av_write_frame(output.context, entry.packet.get()), "writing a packet");
    }
    const double frameLength = hasVideo ? 1.0 / spec.framesPerSecond : 0;
    cut(lastEnd + frameLength);
    check(av_write_trailer(output.context), "fragment trailer");
}

HLSChannel writeHLSChannel(const std::filesystem::path& folder, const std::string& playlistName, const MovieSpec& spec,
                           const HLSOptions& options) {
    std::filesystem::create_directories(folder);
    const std::string base = std::filesystem::path(playlistName).stem().string();
    HLSChannel channel;
    channel.playlist = folder / playlistName;
    const std::string initName = base + "-" + fourDigits(0) + ".mp4";
    channel.initSegment = folder / initName;
    std::vector<std::pair<std::string, double>> listed;
    writeFragmentedMovie(spec, options.segmentSeconds, [&](const MovieFragment& fragment) {
        if (fragment.isInitialization) {
            writeFile(channel.initSegment, std::string(fragment.bytes));
            return;
        }
        const int number = options.firstMediaNumber + static_cast<int>(channel.mediaSegments.size());
        const std::string name = base + "-" + fourDigits(number) + ".m4s";
        writeFile(folder / name, std::string(fragment.bytes));
        channel.mediaSegments.push_back(folder / name);
        listed.emplace_back(name, fragment.seconds);
    });
    writeFile(channel.playlist, playlistText(initName, listed, options));
    return channel;
}

std::string playlistText(const std::string& initName, const std::vector<std::pair<std::string, double>>& segments,
                         const HLSOptions& options) {
    const std::string newline = options.crlf ? "\r\n" : "\n";
    double longest = 0;
    for (const auto& segment : segments) {
        longest = std::max(longest, segment.second);
    }
    std::string text = "#EXTM3U" + newline + "#EXT-X-VERSION:7" + newline +
                       "#EXT-X-TARGETDURATION:" + std::to_string(static_cast<int>(std::ceil(longest))) + newline +
                       "#EXT-X-MEDIA-SEQUENCE:0" + newline + "#EXT-X-PLAYLIST-TYPE:VOD" + newline +
                       "#EXT-X-INDEPENDENT-SEGMENTS" + newline + "#EXT-X-MAP:URI=\"" + initName + "\"" + newline;
    for (const auto& [name, seconds] : segments) {
        char duration[32];
        std::snprintf(duration, sizeof duration, "%.6f", seconds);
        text += "#EXTINF:" + std::string(duration) + "," + newline + name + newline;
    }
    if (options.endList) {
        text += "#EXT-X-ENDLIST" + newline;
    }
    return text;
}

int frameIndexOf(const std::uint8_t* luma, std::ptrdiff_t stride, int width, int height) {
    return frameIndexFromPixels(width, height, [&](int x, int y) { return luma[y * stride + x]; });
}

}  // namespace tavrin::testing
