#include "TavrinCore/Media/FFmpegHandles.h"

#include <new>

namespace tavrin::ffmpeg {

void OutputFormatDeleter::operator()(AVFormatContext* context) const {
    if (context == nullptr) {
        return;
    }
    if (context->oformat != nullptr && (context->oformat->flags & AVFMT_NOFILE) == 0) {
        avio_closep(&context->pb);
    }
    avformat_free_context(context);
}

Frame makeFrame() {
    Frame frame(av_frame_alloc());
    if (!frame) {
        throw std::bad_alloc();
    }
    return frame;
}

Packet makePacket() {
    Packet packet(av_packet_alloc());
    if (!packet) {
        throw std::bad_alloc();
    }
    return packet;
}

}  // namespace tavrin::ffmpeg
