#include "Support/EncoderFixtures.h"

#include <cstdarg>
#include <cstring>
#include <mutex>
#include <stdexcept>

#include "Support/MovieBuilder.h"
#include "TavrinCore/Media/FFmpegHandles.h"

namespace tavrin::testing {

namespace {

std::mutex logMutex;
DecodedTrack* logTarget = nullptr;

void collectLog(void* context, int level, const char* format, va_list arguments) {
    if (level > AV_LOG_ERROR) {
        return;
    }
    char line[512];
    std::vsnprintf(line, sizeof line, format, arguments);
    std::lock_guard lock(logMutex);
    if (logTarget != nullptr) {
        ++logTarget->errors;
        logTarget->messages.emplace_back(line);
    }
    (void)context;
}

// Collects the decoder's error messages for the life of the scope.
class LogCapture {
public:
    explicit LogCapture(DecodedTrack& track) {
        std::lock_guard lock(logMutex);
        logTarget = &track;
        av_log_set_callback(collectLog);
    }
    ~LogCapture() {
        std::lock_guard lock(logMutex);
        av_log_set_callback(av_log_default_callback);
        logTarget = nullptr;
    }
};

void receiveAll(AVCodecContext* decoder, AVFrame* frame, DecodedTrack& track) {
    for (;;) {
        const int status = avcodec_receive_frame(decoder, frame);
        if (status == AVERROR(EAGAIN) || status == AVERROR_EOF) {
            return;
        }
        if (status < 0) {
            ++track.errors;
            return;
        }
        track.indexes.push_back(frameIndexOf(frame->data[0], frame->linesize[0], frame->width, frame->height));
        av_frame_unref(frame);
    }
}

ffmpeg::CodecContext openDecoder(AVCodecID id, const std::vector<std::uint8_t>& extradata) {
    const AVCodec* codec = avcodec_find_decoder(id);
    ffmpeg::CodecContext decoder(avcodec_alloc_context3(codec));
    decoder->err_recognition = AV_EF_EXPLODE | AV_EF_CRCCHECK | AV_EF_BITSTREAM;
    decoder->thread_count = 1;
    if (!extradata.empty()) {
        decoder->extradata = static_cast<std::uint8_t*>(av_mallocz(extradata.size() + AV_INPUT_BUFFER_PADDING_SIZE));
        std::memcpy(decoder->extradata, extradata.data(), extradata.size());
        decoder->extradata_size = static_cast<int>(extradata.size());
    }
    if (avcodec_open2(decoder.get(), codec, nullptr) < 0) {
        throw std::runtime_error("the decoder does not open");
    }
    return decoder;
}

}  // namespace

PixelBuffer indexedPixelBuffer(int width, int height, int index) {
    PixelBuffer buffer = PixelBuffer::allocate(width, height);
    const NV12Target target = buffer.target();
    drawFrameIndex(target.luma, static_cast<std::ptrdiff_t>(target.lumaStride), width, height, index);
    for (int y = 0; y < (height + 1) / 2; ++y) {
        std::memset(target.chroma + static_cast<std::size_t>(y) * target.chromaStride, 128,
                    static_cast<std::size_t>(2 * ((width + 1) / 2)));
    }
    return buffer;
}

DecodedTrack decodeTrack(const VideoFormat& format, const std::vector<VideoSample>& samples) {
    DecodedTrack track;
    LogCapture capture(track);
    ffmpeg::CodecContext decoder =
        openDecoder(format.codecType == "hvc1" ? AV_CODEC_ID_HEVC : AV_CODEC_ID_H264, format.configuration());
    ffmpeg::Packet packet = ffmpeg::makePacket();
    ffmpeg::Frame frame = ffmpeg::makeFrame();
    std::int64_t pts = 0;
    for (const VideoSample& sample : samples) {
        if (av_new_packet(packet.get(), static_cast<int>(sample.size())) < 0) {
            throw std::bad_alloc();
        }
        std::memcpy(packet->data, sample.data->data(), sample.size());
        packet->pts = packet->dts = pts++;
        if (sample.isSync()) {
            packet->flags |= AV_PKT_FLAG_KEY;
        }
        if (avcodec_send_packet(decoder.get(), packet.get()) < 0) {
            ++track.errors;
        }
        av_packet_unref(packet.get());
        receiveAll(decoder.get(), frame.get(), track);
    }
    avcodec_send_packet(decoder.get(), nullptr);
    receiveAll(decoder.get(), frame.get(), track);
    return track;
}

}  // namespace tavrin::testing
