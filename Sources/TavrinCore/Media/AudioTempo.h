#pragma once

#include <memory>

#include "TavrinCore/Media/FFmpegHandles.h"

namespace tavrin {

// Changes the speed of interleaved float audio without changing its pitch (FFmpeg's atempo filter, chained
// for factors outside its range). A tempo of 2 plays twice as fast: half as many samples come out.
class AudioTempo {
public:
    // Throws MediaError when the filter can't be set up; tempo must be positive and finite.
    AudioTempo(double tempo, int sampleRate, int channelCount);
    AudioTempo(const AudioTempo&) = delete;
    AudioTempo& operator=(const AudioTempo&) = delete;

    // Feeds samples in; nothing may be fed after finish().
    void push(const float* samples, int frames);
    // Marks the end of the input so that the filter lets out what it holds.
    void finish();
    // Takes up to `frames` processed sample frames; gives how many it took.
    int pull(float* out, int frames);
    bool isFinished() const { return finished_; }

private:

    int sampleRate_;
    int channelCount_;
    ffmpeg::FilterGraph graph_;
    AVFilterContext* source_ = nullptr;
    AVFilterContext* sink_ = nullptr;
    // Input buffers come from a pool, so that feeding allocates nothing once it runs.
    struct PoolDeleter {
        void operator()(AVBufferPool* pool) const { av_buffer_pool_uninit(&pool); }
    };
    std::unique_ptr<AVBufferPool, PoolDeleter> pool_;
    int poolFrames_ = 0;
    ffmpeg::Frame in_;
    ffmpeg::Frame out_;
    // Processed samples not yet pulled: out_ from outOffset_ on.
    int outOffset_ = 0;
    bool hasOut_ = false;
    bool finished_ = false;
    std::int64_t pts_ = 0;
};

}  // namespace tavrin
