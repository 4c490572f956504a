#include "TavrinCore/Capture/FragmentMuxer.h"

#include <string_view>

#include "TavrinCore/Capture/CaptureError.h"

extern "C" {
#include <libavutil/opt.h>
}

namespace tavrin {

namespace {

constexpr int ioBufferSize = 1 << 16;

}  // namespace

FragmentMuxer::FragmentMuxer(const AVCodecContext* encoder) : encoderTimeBase_(encoder->time_base) {
    if (const int code = avformat_alloc_output_context2(&context_, nullptr, "mp4", nullptr); code < 0) {
        throwCaptureError("no MP4 muxer", code);
    }
    auto* buffer = static_cast<std::uint8_t*>(av_malloc(ioBufferSize));
    io_ = buffer == nullptr ? nullptr : avio_alloc_context(buffer, ioBufferSize, 1, this, nullptr, &collect, nullptr);
    if (io_ == nullptr) {
        av_free(buffer);
        avformat_free_context(context_);
        throw std::bad_alloc();
    }
    context_->pb = io_;
    context_->flags |= AVFMT_FLAG_CUSTOM_IO;
    // Times stay as they are: the muxer would otherwise move a channel's first time to zero.
    context_->avoid_negative_ts = AVFMT_AVOID_NEG_TS_MAKE_NON_NEGATIVE;
    stream_ = avformat_new_stream(context_, nullptr);
    if (stream_ == nullptr) {
        throw std::bad_alloc();
    }
    if (const int code = avcodec_parameters_from_context(stream_->codecpar, encoder); code < 0) {
        throwCaptureError("the stream could not be described", code);
    }
    stream_->time_base = encoder->time_base;
}

FragmentMuxer::~FragmentMuxer() {
    if (io_ != nullptr) {
        av_freep(&io_->buffer);
        avio_context_free(&io_);
    }
    avformat_free_context(context_);
}

int FragmentMuxer::collect(void* opaque, std::uint8_t* data, int size) {
    static_cast<FragmentMuxer*>(opaque)->bytes_.append(reinterpret_cast<const char*>(data),
                                                       static_cast<std::size_t>(size));
    return size;
}

std::string FragmentMuxer::take() {
    avio_flush(io_);
    std::string taken;
    taken.swap(bytes_);
    return taken;
}

std::string FragmentMuxer::writeHeader() {
    AVDictionary* options = nullptr;
    av_dict_set(&options, "movflags", "frag_custom+empty_moov+default_base_moof+frag_discont+skip_trailer", 0);
    const int code = avformat_write_header(context_, &options);
    av_dict_free(&options);
    if (code < 0) {
        throwCaptureError("the movie header could not be written", code);
    }
    return take();
}

void FragmentMuxer::write(AVPacket* packet) {
    av_packet_rescale_ts(packet, encoderTimeBase_, stream_->time_base);
    packet->stream_index = stream_->index;
    if (const int code = av_write_frame(context_, packet); code < 0) {
        throwCaptureError("a packet could not be written", code);
    }
}

std::string FragmentMuxer::cut() {
    if (const int code = av_write_frame(context_, nullptr); code < 0) {
        throwCaptureError("a fragment could not be written", code);
    }
    return take();
}

std::string FragmentMuxer::finish() {
    std::string bytes = cut();
    if (const int code = av_write_trailer(context_); code < 0) {
        throwCaptureError("the movie could not be finished", code);
    }
    bytes += take();
    return bytes;
}

}  // namespace tavrin
