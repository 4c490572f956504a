#include "TavrinCore/Capture/AudioEncoder.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "TavrinCore/Capture/CaptureError.h"
#include "TavrinCore/Foundation/StudioError.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/samplefmt.h>
}

namespace tavrin {

namespace {

std::int64_t samplesAt(std::int64_t ns, int rate) {
    return static_cast<std::int64_t>(std::llround(static_cast<long double>(ns) * rate / 1e9L));
}

}  // namespace

AudioEncoder::AudioEncoder(const AudioSettings& settings) {
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (codec == nullptr) {
        throw StudioError::capture("no AAC encoder");
    }
    codec_.reset(avcodec_alloc_context3(codec));
    AVCodecContext* context = codec_.get();
    context->sample_fmt = AV_SAMPLE_FMT_FLTP;
    context->sample_rate = settings.sampleRate;
    av_channel_layout_default(&context->ch_layout, settings.channelCount);
    context->bit_rate = settings.bitRate;
    context->time_base = {1, settings.sampleRate};
    context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (const int code = avcodec_open2(context, codec, nullptr); code < 0) {
        throwCaptureError("the AAC encoder could not be opened", code);
    }
    fifo_ = av_audio_fifo_alloc(AV_SAMPLE_FMT_FLTP, settings.channelCount, context->frame_size * 4);
    if (fifo_ == nullptr) {
        throw std::bad_alloc();
    }
    frame_ = ffmpeg::makeFrame();
    frame_->format = AV_SAMPLE_FMT_FLTP;
    frame_->sample_rate = settings.sampleRate;
    av_channel_layout_copy(&frame_->ch_layout, &context->ch_layout);
    frame_->nb_samples = context->frame_size;
    if (const int code = av_frame_get_buffer(frame_.get(), 0); code < 0) {
        throwCaptureError("no audio buffer", code);
    }
}

AudioEncoder::~AudioEncoder() {
    if (fifo_ != nullptr) {
        av_audio_fifo_free(fifo_);
    }
    if (converted_ != nullptr) {
        av_freep(&converted_[0]);
        av_freep(&converted_);
    }
}

void AudioEncoder::configureResampler(int sampleRate, int channelCount, CaptureSampleFormat format) {
    if (resample_ && sampleRate == inputRate_ && channelCount == inputChannels_ && format == inputFormat_) {
        return;
    }
    AVChannelLayout inputLayout{};
    av_channel_layout_default(&inputLayout, channelCount);
    SwrContext* raw = nullptr;
    const AVSampleFormat inputSampleFormat =
        format == CaptureSampleFormat::float32 ? AV_SAMPLE_FMT_FLT : AV_SAMPLE_FMT_S16;
    int code = swr_alloc_set_opts2(&raw, &codec_->ch_layout, AV_SAMPLE_FMT_FLTP, codec_->sample_rate, &inputLayout,
                                   inputSampleFormat, sampleRate, 0, nullptr);
    av_channel_layout_uninit(&inputLayout);
    resample_.reset(raw);
    if (code >= 0) {
        code = swr_init(raw);
    }
    if (code < 0) {
        resample_.reset();
        throwCaptureError("no conversion from the capture's audio format", code);
    }
    inputRate_ = sampleRate;
    inputChannels_ = channelCount;
    inputFormat_ = format;
}

void AudioEncoder::send(const void* data, int frameCount, int sampleRate, int channelCount,
                        CaptureSampleFormat format, std::int64_t timeNs) {
    configureResampler(sampleRate, channelCount, format);
    const int capacity = swr_get_out_samples(resample_.get(), frameCount);
    if (capacity > convertedCapacity_) {
        if (converted_ != nullptr) {
            av_freep(&converted_[0]);
            av_freep(&converted_);
        }
        if (const int code = av_samples_alloc_array_and_samples(&converted_, nullptr, codec_->ch_layout.nb_channels,
                                                                capacity, AV_SAMPLE_FMT_FLTP, 0);
            code < 0) {
            convertedCapacity_ = 0;
            throwCaptureError("no audio buffer", code);
        }
        convertedCapacity_ = capacity;
    }
    const auto* input = static_cast<const std::uint8_t*>(data);
    const int made = swr_convert(resample_.get(), converted_, capacity, &input, frameCount);
    if (made < 0) {
        throwCaptureError("the audio could not be converted", made);
    }

    const int rate = codec_->sample_rate;
    const std::int64_t start = samplesAt(timeNs, rate);
    const std::int64_t tolerance = static_cast<std::int64_t>(toleranceSeconds * rate);
    std::int64_t skip = 0;
    if (next_ < 0) {
        next_ = std::max<std::int64_t>(start, primingFrames());
        skip = next_ - start;
    } else if (start > next_ + tolerance) {
        if (const int code = av_frame_make_writable(frame_.get()); code < 0) {
            throwCaptureError("no audio buffer", code);
        }
        std::int64_t silence = start - next_;
        while (silence > 0) {
            const int count = static_cast<int>(std::min<std::int64_t>(silence, codec_->frame_size));
            av_samples_set_silence(frame_->extended_data, 0, count, codec_->ch_layout.nb_channels, AV_SAMPLE_FMT_FLTP);
            av_audio_fifo_write(fifo_, reinterpret_cast<void**>(frame_->extended_data), count);
            silence -= count;
        }
        next_ = start;
    } else if (start < next_ - tolerance) {
        skip = next_ - start;
    }
    if (skip < made) {
        const int kept = made - static_cast<int>(skip);
        std::uint8_t* planes[AV_NUM_DATA_POINTERS] = {};
        for (int channel = 0; channel < codec_->ch_layout.nb_channels; ++channel) {
            planes[channel] = converted_[channel] + skip * static_cast<std::int64_t>(sizeof(float));
        }
        if (av_audio_fifo_write(fifo_, reinterpret_cast<void**>(planes), kept) < kept) {
            throw std::bad_alloc();
        }
        next_ += kept;
    }
}

bool AudioEncoder::sendHeld() {
    const int frameSize = codec_->frame_size;
    const int held = av_audio_fifo_size(fifo_);
    if (held == 0 || (held < frameSize && !ending_)) {
        return false;
    }
    const int count = std::min(frameSize, held);
    if (const int code = av_frame_make_writable(frame_.get()); code < 0) {
        throwCaptureError("no audio buffer", code);
    }
    frame_->nb_samples = count;
    frame_->pts = next_ - held;
    av_audio_fifo_read(fifo_, reinterpret_cast<void**>(frame_->extended_data), count);
    const int code = avcodec_send_frame(codec_.get(), frame_.get());
    frame_->nb_samples = frameSize;
    if (code < 0) {
        throwCaptureError("the audio could not be encoded", code);
    }
    return true;
}

void AudioEncoder::sendEnd() { ending_ = true; }

bool AudioEncoder::receive(AVPacket* packet) {
    for (;;) {
        const int code = avcodec_receive_packet(codec_.get(), packet);
        if (code >= 0) {
            return true;
        }
        if (code == AVERROR_EOF) {
            return false;
        }
        if (code != AVERROR(EAGAIN)) {
            throwCaptureError("the audio encoder failed", code);
        }
        if (sendHeld()) {
            continue;
        }
        if (!ending_ || endSent_) {
            return false;
        }
        endSent_ = true;
        if (const int end = avcodec_send_frame(codec_.get(), nullptr); end < 0 && end != AVERROR_EOF) {
            throwCaptureError("the audio encoder could not finish", end);
        }
    }
}

}  // namespace tavrin
