#pragma once

#include <cstdint>

#include "TavrinCore/Capture/CaptureSource.h"
#include "TavrinCore/Capture/ChannelSettings.h"
#include "TavrinCore/Media/FFmpegHandles.h"

extern "C" {
#include <libavutil/audio_fifo.h>
}

namespace tavrin {

// The AAC encoder of one audio channel. Samples of any rate, channel count and capture format are converted to
// its own and laid on the channel's time line by their times: a gap is filled with silence and an overlap is
// cut, so that the channel stays continuous and in step with the take. Used from one thread at a time.
class AudioEncoder {
public:
    // Throws StudioError capture when the encoder can't be opened.
    explicit AudioEncoder(const AudioSettings& settings);
    ~AudioEncoder();
    AudioEncoder(const AudioEncoder&) = delete;
    AudioEncoder& operator=(const AudioEncoder&) = delete;

    // Differences between a buffer's time and the end of the one before that are smaller than this (in seconds)
    // are taken as the jitter of the clock, not as a gap or an overlap.
    static constexpr double toleranceSeconds = 0.002;

    const AVCodecContext* context() const { return codec_.get(); }
    // The encoder's delay: its first packet starts this many sample frames before the first sample given.
    int primingFrames() const { return codec_->initial_padding; }

    // Adds interleaved samples whose first lies at a time of the channel (nanoseconds from its time zero); they
    // come out of receive. The first samples of the channel are laid no earlier than the encoder's delay, so that
    // no packet starts before zero. Throws StudioError capture.
    void send(const void* data, int frameCount, int sampleRate, int channelCount, CaptureSampleFormat format,
              std::int64_t timeNs);
    // Ends the stream: the samples still held are encoded and the remaining packets come out of receive.
    void sendEnd();
    // The next coded packet; false when none is ready or, after the end, none is left. Throws StudioError
    // capture.
    bool receive(AVPacket* packet);

private:
    void configureResampler(int sampleRate, int channelCount, CaptureSampleFormat format);
    // Sends the next frame of held samples (a short one only at the end); false when there is none to send.
    bool sendHeld();

    ffmpeg::CodecContext codec_;
    ffmpeg::Resample resample_;
    AVAudioFifo* fifo_ = nullptr;
    ffmpeg::Frame frame_;
    std::uint8_t** converted_ = nullptr;
    int convertedCapacity_ = 0;
    int inputRate_ = 0;
    int inputChannels_ = 0;
    CaptureSampleFormat inputFormat_ = CaptureSampleFormat::float32;
    // The channel position, in sample frames, just after the last sample added; absent before the first.
    std::int64_t next_ = -1;
    bool ending_ = false;
    bool endSent_ = false;
};

}  // namespace tavrin
