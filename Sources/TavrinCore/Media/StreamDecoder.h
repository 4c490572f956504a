#pragma once

#include <cstdint>
#include <filesystem>

#include "TavrinCore/Media/FFmpegHandles.h"

namespace tavrin {

// One stream of a media file with its decoder: packets of the other streams are skipped, decoding errors in
// the middle are passed over, and a file that breaks off ends like one that is complete.
class StreamDecoder {
public:
    // Throws MediaError when the file can't be opened, the stream is not of the type, or no decoder handles it.
    StreamDecoder(const std::filesystem::path& file, int streamIndex, AVMediaType type);
    StreamDecoder(const StreamDecoder&) = delete;
    StreamDecoder& operator=(const StreamDecoder&) = delete;

    // The next decoded frame; false once the stream has ended.
    bool receive(AVFrame* frame);
    // Goes to the last keyframe at or before the timestamp (in the stream's time base) and starts decoding anew.
    void seek(std::int64_t timestamp);

    bool hasEnded() const { return ended_; }
    AVStream* stream() const { return stream_; }
    AVCodecContext* codec() const { return codec_.get(); }
    const std::filesystem::path& file() const { return file_; }
    int streamIndex() const { return streamIndex_; }

private:
    std::filesystem::path file_;
    int streamIndex_;
    ffmpeg::InputFormat format_;
    ffmpeg::CodecContext codec_;
    AVStream* stream_ = nullptr;
    ffmpeg::Packet packet_;
    bool inputEnded_ = false;
    bool ended_ = false;
};

}  // namespace tavrin
