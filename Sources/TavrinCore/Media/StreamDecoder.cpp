#include "TavrinCore/Media/StreamDecoder.h"

#include <new>
#include <string>

#include "TavrinCore/Media/MediaError.h"

namespace tavrin {

namespace {

// Decoding errors tolerated in a row before a stream counts as ended.
constexpr int maxDecodeErrors = 64;

}  // namespace

StreamDecoder::StreamDecoder(const std::filesystem::path& file, int streamIndex, AVMediaType type)
    : file_(file), streamIndex_(streamIndex) {
    const bool video = type == AVMEDIA_TYPE_VIDEO;
    const std::string what = video ? "the movie" : "the audio of";
    AVFormatContext* raw = nullptr;
    if (const int code = avformat_open_input(&raw, file.c_str(), nullptr, nullptr); code < 0) {
        throw MediaError::ffmpeg("Couldn't open " + what, file, code);
    }
    format_.reset(raw);
    if (const int code = avformat_find_stream_info(format_.get(), nullptr); code < 0) {
        throw MediaError::ffmpeg("Couldn't read " + what, file, code);
    }
    if (streamIndex < 0 || static_cast<unsigned>(streamIndex) >= format_->nb_streams ||
        format_->streams[streamIndex]->codecpar->codec_type != type) {
        throw MediaError::file("Couldn't read " + what, file, video ? "no such video track" : "no such audio track");
    }
    stream_ = format_->streams[streamIndex];
    for (unsigned i = 0; i < format_->nb_streams; ++i) {
        format_->streams[i]->discard = static_cast<int>(i) == streamIndex ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
    }
    const AVCodec* decoder = avcodec_find_decoder(stream_->codecpar->codec_id);
    if (decoder == nullptr) {
        throw MediaError::file("Couldn't decode " + what, file,
                               std::string("no decoder for ") + avcodec_get_name(stream_->codecpar->codec_id));
    }
    codec_.reset(avcodec_alloc_context3(decoder));
    if (!codec_) {
        throw std::bad_alloc();
    }
    if (const int code = avcodec_parameters_to_context(codec_.get(), stream_->codecpar); code < 0) {
        throw MediaError::ffmpeg("Couldn't decode " + what, file, code);
    }
    codec_->pkt_timebase = stream_->time_base;
    if (video) {
        codec_->thread_count = 0;
    }
    if (const int code = avcodec_open2(codec_.get(), decoder, nullptr); code < 0) {
        throw MediaError::ffmpeg("Couldn't decode " + what, file, code);
    }
    packet_ = ffmpeg::makePacket();
}

bool StreamDecoder::receive(AVFrame* frame) {
    if (ended_) {
        return false;
    }
    int errors = 0;
    for (;;) {
        av_frame_unref(frame);
        const int received = avcodec_receive_frame(codec_.get(), frame);
        if (received >= 0) {
            return true;
        }
        if (received == AVERROR_EOF || (inputEnded_ && received == AVERROR(EAGAIN)) ||
            (received != AVERROR(EAGAIN) && ++errors > maxDecodeErrors)) {
            ended_ = true;
            return false;
        }
        if (inputEnded_) {
            continue;
        }
        if (av_read_frame(format_.get(), packet_.get()) < 0) {
            // The end of the file, or a file that breaks off: drain what the decoder holds.
            inputEnded_ = true;
            avcodec_send_packet(codec_.get(), nullptr);
            continue;
        }
        if (packet_->stream_index == streamIndex_) {
            const int sent = avcodec_send_packet(codec_.get(), packet_.get());
            if (sent < 0 && sent != AVERROR(EAGAIN) && ++errors > maxDecodeErrors) {
                av_packet_unref(packet_.get());
                ended_ = true;
                return false;
            }
        }
        av_packet_unref(packet_.get());
    }
}

void StreamDecoder::seek(std::int64_t timestamp) {
    av_seek_frame(format_.get(), streamIndex_, timestamp, AVSEEK_FLAG_BACKWARD);
    avcodec_flush_buffers(codec_.get());
    inputEnded_ = false;
    ended_ = false;
}

}  // namespace tavrin
