#include "TavrinCore/Media/AudioTrackDecoder.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <new>

#include "TavrinCore/Media/MediaError.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/samplefmt.h>
}

namespace tavrin {

namespace {

// Decoding starts this far before a sought time, so that the decoder has settled when the wanted sample comes.
constexpr double preRollSeconds = 0.1;
// Timestamps closer than this to where the samples before them end count as continuous, so that rounded
// timestamps never add or drop samples.
constexpr double timestampToleranceSeconds = 0.002;

}  // namespace

AudioTrackDecoder::AudioTrackDecoder(const std::filesystem::path& file, int streamIndex, AudioFormat format,
                                     AudioTiming timing)
    : input_(file, streamIndex, AVMEDIA_TYPE_AUDIO), format_(format), stream_(input_.stream()), timing_(timing) {
    frame_ = ffmpeg::makeFrame();
    fifo_ = av_audio_fifo_alloc(format_.sampleFormat, format_.channelCount, 8192);
    if (fifo_ == nullptr) {
        throw std::bad_alloc();
    }
}

AudioTrackDecoder::~AudioTrackDecoder() {
    av_audio_fifo_free(fifo_);
    av_freep(&convertBuffer_);
    av_channel_layout_uninit(&resampleLayout_);
}

MediaTime AudioTrackDecoder::position() const {
    return referenceTime_ + MediaTime::make(consumed_, format_.sampleRate);
}

void AudioTrackDecoder::seek(const MediaTime& time) {
    if (!time.isValid()) {
        return;
    }
    if (!awaitingFirstFrame_ && time == position()) {
        return;
    }
    ++seekCount_;
    const MediaTime from = time - MediaTime::seconds(preRollSeconds, 1000);
    const std::int64_t target = from.scaled(stream_->time_base.den, stream_->time_base.num).floorTicks(1);
    input_.seek(target);
    av_audio_fifo_reset(fifo_);
    resample_.reset();
    resampleRate_ = 0;
    ended_ = false;
    awaitingFirstFrame_ = true;
    referenceTime_ = time;
    consumed_ = 0;
    pendingOffset_ = 0;
    silenceOwed_ = 0;
    holdsFrame_ = false;
    hasTarget_ = true;
}

void AudioTrackDecoder::pushSilence(std::int64_t frames) {
    alignas(16) static const std::uint8_t zeros[1024 * 8 * 4] = {};
    const int frameBytes = std::max(1, format_.bytesPerFrame());
    const int chunk = std::max(1, static_cast<int>(sizeof(zeros)) / frameBytes);
    while (frames > 0) {
        const int count = static_cast<int>(std::min<std::int64_t>(frames, chunk));
        void* data[1] = {const_cast<std::uint8_t*>(zeros)};
        av_audio_fifo_write(fifo_, data, count);
        frames -= count;
    }
}

void AudioTrackDecoder::convert(const AVFrame* frame) {
    const int wanted = frame != nullptr ? swr_get_out_samples(resample_.get(), frame->nb_samples)
                                        : swr_get_out_samples(resample_.get(), 0);
    if (wanted <= 0) {
        return;
    }
    if (wanted > convertCapacity_) {
        av_freep(&convertBuffer_);
        if (av_samples_alloc(&convertBuffer_, nullptr, format_.channelCount, wanted, format_.sampleFormat, 0) < 0) {
            throw std::bad_alloc();
        }
        convertCapacity_ = wanted;
    }
    std::uint8_t* out[1] = {convertBuffer_};
    const int made = frame != nullptr
                         ? swr_convert(resample_.get(), out, wanted, const_cast<const std::uint8_t**>(frame->extended_data),
                                       frame->nb_samples)
                         : swr_convert(resample_.get(), out, wanted, nullptr, 0);
    if (made <= 0) {
        return;
    }
    int skip = 0;
    if (pendingOffset_ > 0) {
        skip = static_cast<int>(std::min<std::int64_t>(pendingOffset_, made));
        pendingOffset_ -= skip;
    }
    if (made > skip) {
        void* data[1] = {convertBuffer_ + static_cast<std::ptrdiff_t>(skip) * format_.bytesPerFrame()};
        av_audio_fifo_write(fifo_, data, made - skip);
    }
}

bool AudioTrackDecoder::decodeFrame() {
    if (!input_.receive(frame_.get())) {
        if (resample_) {
            convert(nullptr);
        }
        ended_ = true;
        return false;
    }

    AVFrame* frame = frame_.get();
    if (frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) {
        const int channels = frame->ch_layout.nb_channels;
        av_channel_layout_uninit(&frame->ch_layout);
        av_channel_layout_default(&frame->ch_layout, channels);
    }
    if (awaitingFirstFrame_) {
        awaitingFirstFrame_ = false;
        const MediaTime stamped = frameTime(frame);
        const MediaTime time = stamped.isValid() ? stamped : referenceTime_;
        if (hasTarget_) {
            const std::int64_t offset = (referenceTime_ - time).roundedTicks(format_.sampleRate);
            if (offset > 0) {
                pendingOffset_ = offset;
            } else if (offset < 0) {
                pushSilence(-offset);
            }
        } else {
            referenceTime_ = time;
        }
        nextInputAt_ = (time - referenceTime_).toSeconds() * format_.sampleRate;
    } else if (timing_ == AudioTiming::timestamps && holdForGap(frame)) {
        return true;
    }
    take(frame);
    return true;
}

void AudioTrackDecoder::take(AVFrame* frame) {
    if (!resample_ || resampleRate_ != frame->sample_rate || resampleFormat_ != frame->format ||
        av_channel_layout_compare(&resampleLayout_, &frame->ch_layout) != 0) {
        if (resample_) {
            convert(nullptr);
        }
        AVChannelLayout outLayout{};
        av_channel_layout_default(&outLayout, format_.channelCount);
        SwrContext* raw = nullptr;
        const int code = swr_alloc_set_opts2(&raw, &outLayout, format_.sampleFormat, format_.sampleRate,
                                             &frame->ch_layout, static_cast<AVSampleFormat>(frame->format),
                                             frame->sample_rate, 0, nullptr);
        av_channel_layout_uninit(&outLayout);
        resample_.reset(raw);
        // A mono recording plays at full level on both sides (the resampler would lower it by 3 dB).
        if (code >= 0 && frame->ch_layout.nb_channels == 1 && format_.channelCount == 2) {
            const double both[2] = {1.0, 1.0};
            swr_set_matrix(resample_.get(), both, 1);
        }
        if (code < 0 || swr_init(resample_.get()) < 0) {
            resample_.reset();
            throw MediaError::file("Couldn't convert the audio of", input_.file(), "unsupported sample layout");
        }
        resampleRate_ = frame->sample_rate;
        resampleFormat_ = frame->format;
        av_channel_layout_uninit(&resampleLayout_);
        av_channel_layout_copy(&resampleLayout_, &frame->ch_layout);
    }
    convert(frame);
    nextInputAt_ += static_cast<double>(frame->nb_samples) * format_.sampleRate / frame->sample_rate;
}

MediaTime AudioTrackDecoder::frameTime(const AVFrame* frame) const {
    std::int64_t pts = frame->best_effort_timestamp;
    if (pts == AV_NOPTS_VALUE) {
        pts = frame->pts;
    }
    if (pts == AV_NOPTS_VALUE) {
        return MediaTime::invalid();
    }
    return MediaTime::make(pts, stream_->time_base.den).scaled(stream_->time_base.num, 1);
}

bool AudioTrackDecoder::holdForGap(const AVFrame* frame) {
    const MediaTime time = frameTime(frame);
    if (!time.isValid()) {
        return false;
    }
    const double at = (time - referenceTime_).toSeconds() * format_.sampleRate;
    const double gap = at - nextInputAt_;
    if (std::abs(gap) <= timestampToleranceSeconds * format_.sampleRate) {
        return false;
    }
    nextInputAt_ = at;
    if (gap < 0) {
        pendingOffset_ += std::llround(-gap);
        return false;
    }
    // Everything before the gap leaves the resampler first; the silence is then added as it is read, and the
    // frame after it starts a fresh resampler.
    if (resample_) {
        convert(nullptr);
        resample_.reset();
    }
    silenceOwed_ = std::llround(gap);
    holdsFrame_ = true;
    return true;
}

int AudioTrackDecoder::read(void* out, int frames) {
    while (av_audio_fifo_size(fifo_) < frames && !ended_) {
        if (silenceOwed_ > 0) {
            const std::int64_t count = std::min<std::int64_t>(silenceOwed_, frames - av_audio_fifo_size(fifo_));
            pushSilence(count);
            silenceOwed_ -= count;
        } else if (holdsFrame_) {
            holdsFrame_ = false;
            take(frame_.get());
        } else {
            decodeFrame();
        }
    }
    const int count = std::min(frames, av_audio_fifo_size(fifo_));
    if (count <= 0) {
        return 0;
    }
    void* data[1] = {out};
    av_audio_fifo_read(fifo_, data, count);
    consumed_ += count;
    return count;
}

}  // namespace tavrin
