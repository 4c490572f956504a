#pragma once

#include <cstdint>
#include <string>

#include "TavrinCore/Media/FFmpegHandles.h"

namespace tavrin {

// libavformat's MP4 muxer writing one encoder's stream as fragmented MP4 into memory: the header gives the
// initialisation segment (ftyp and an empty moov), and every cut gives the fragments (moof and mdat) written
// since the last one. Times are kept as the packets carry them, so that a channel may start after its time zero.
class FragmentMuxer {
public:
    // Throws StudioError capture.
    explicit FragmentMuxer(const AVCodecContext* encoder);
    ~FragmentMuxer();
    FragmentMuxer(const FragmentMuxer&) = delete;
    FragmentMuxer& operator=(const FragmentMuxer&) = delete;

    // The initialisation segment. Called once, first.
    std::string writeHeader();
    // Adds a packet with its times and duration in the encoder's time base. Throws StudioError capture.
    void write(AVPacket* packet);
    // Closes the fragment under way and gives the bytes written since the header or the last cut.
    std::string cut();
    // Ends the movie (no index after the last fragment) and gives the last bytes.
    std::string finish();

private:
    static int collect(void* opaque, std::uint8_t* data, int size);
    std::string take();

    AVFormatContext* context_ = nullptr;
    AVIOContext* io_ = nullptr;
    AVStream* stream_ = nullptr;
    AVRational encoderTimeBase_{};
    std::string bytes_;
};

}  // namespace tavrin
