#pragma once

#include <cstdint>
#include <filesystem>

#include "TavrinCore/Media/FFmpegHandles.h"
#include "TavrinCore/Media/MediaTime.h"
#include "TavrinCore/Media/StreamDecoder.h"

extern "C" {
#include <libavutil/audio_fifo.h>
}

namespace tavrin {

// The sample layout an audio reader delivers: interleaved samples of one format.
struct AudioFormat {
    int sampleRate = 48000;
    int channelCount = 2;
    // AV_SAMPLE_FMT_FLT or AV_SAMPLE_FMT_S16 (interleaved).
    AVSampleFormat sampleFormat = AV_SAMPLE_FMT_FLT;

    int bytesPerFrame() const { return channelCount * av_get_bytes_per_sample(sampleFormat); }
};

// How decoded audio is laid end to end.
enum class AudioTiming {
    // One decoded frame after the other, as they come.
    continuous,
    // Each frame at its own timestamp: a gap between frames (packets lost, a capture that dropped buffers)
    // becomes silence and an overlap is dropped, so that every sample keeps its time in the file.
    timestamps,
};

// Reads one audio track of a file as a continuous stream of samples in the requested format, from the start or
// from any time. Sequential reads continue where the last one ended; seeking is exact to the sample.
class AudioTrackDecoder {
public:
    // Throws MediaError when the file can't be opened, the stream is not audio, or no decoder handles it.
    AudioTrackDecoder(const std::filesystem::path& file, int streamIndex, AudioFormat format,
                      AudioTiming timing = AudioTiming::continuous);
    ~AudioTrackDecoder();
    AudioTrackDecoder(const AudioTrackDecoder&) = delete;
    AudioTrackDecoder& operator=(const AudioTrackDecoder&) = delete;

    // The next read starts with the sample at this time of the file (silence before the track's first sample).
    // A time that equals the current position reads on without seeking.
    void seek(const MediaTime& time);
    // Reads up to `frames` sample frames into `out`; fewer only at the end of the track.
    int read(void* out, int frames);
    // The file time of the next sample read.
    MediaTime position() const;

    const AudioFormat& format() const { return format_; }
    int seekCount() const { return seekCount_; }

private:
    bool decodeFrame();
    void convert(const AVFrame* frame);
    // Sets the resampler up for the frame's format when it changed, and converts the frame.
    void take(AVFrame* frame);
    MediaTime frameTime(const AVFrame* frame) const;
    // Lays the frame at its timestamp: an overlap with the samples before it is dropped; after a gap the frame is
    // held back until the gap's silence has been read (true).
    bool holdForGap(const AVFrame* frame);
    void pushSilence(std::int64_t frames);

    StreamDecoder input_;
    AudioFormat format_;
    AVStream* stream_ = nullptr;
    ffmpeg::Frame frame_;
    ffmpeg::Resample resample_;
    AVAudioFifo* fifo_ = nullptr;
    // Where the resampler was set up for; a change of input format sets it up again.
    int resampleRate_ = 0;
    int resampleFormat_ = -1;
    AVChannelLayout resampleLayout_{};

    // Samples read so far from the reference time on: position = referenceTime + consumed / rate.
    MediaTime referenceTime_ = MediaTime::zero();
    std::int64_t consumed_ = 0;
    // Output samples still to drop (or, when negative, silence still to add) before the first decoded frame
    // after a seek.
    std::int64_t pendingOffset_ = 0;
    bool awaitingFirstFrame_ = true;
    // A seek asked for a time; without one, reading starts with the first decoded sample.
    bool hasTarget_ = false;
    bool ended_ = false;
    int seekCount_ = 0;
    AudioTiming timing_;
    // Output samples from the reference time to where the next decoded input sample lands.
    double nextInputAt_ = 0;
    // Silence still to be read before the held frame.
    std::int64_t silenceOwed_ = 0;
    bool holdsFrame_ = false;
    std::uint8_t* convertBuffer_ = nullptr;
    int convertCapacity_ = 0;
};

}  // namespace tavrin
