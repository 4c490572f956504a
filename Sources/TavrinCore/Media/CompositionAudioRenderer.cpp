#include "TavrinCore/Media/CompositionAudioRenderer.h"

#include <algorithm>
#include <cstring>

namespace tavrin {

namespace {

// A volume ramp in output samples.
struct SampleRamp {
    std::int64_t start = 0;
    std::int64_t end = 0;
    float startVolume = 1;
    float endVolume = 1;

    float at(std::int64_t n) const {
        if (n <= start || end <= start) {
            return n < end ? startVolume : endVolume;
        }
        if (n >= end) {
            return endVolume;
        }
        const double progress = static_cast<double>(n - start) / static_cast<double>(end - start);
        return static_cast<float>(startVolume + (static_cast<double>(endVolume) - startVolume) * progress);
    }
};

// A segment in output samples.
struct Span {
    std::int64_t start = 0;
    std::int64_t end = 0;
    const CompositionSegment* segment = nullptr;
    // Source length over target length; 1 for a segment played at its own speed.
    double tempo = 1;
    bool scaled = false;
};

constexpr int feedFrames = 1024;

}  // namespace

struct CompositionAudioRenderer::Voice {
    const CompositionTrack* track = nullptr;
    std::vector<Span> spans;
    std::vector<SampleRamp> ramps;
    bool hasMixParameters = false;
    std::map<std::pair<std::string, int>, std::unique_ptr<AudioTrackDecoder>> decoders;

    int playing = -1;
    std::int64_t next = 0;
    AudioTrackDecoder* decoder = nullptr;
    std::unique_ptr<AudioTempo> tempo;
    std::int64_t sourceLeft = 0;
    std::vector<float> feed = std::vector<float>(static_cast<std::size_t>(feedFrames) * channelCount);

    int spanIndexAt(std::int64_t n) const {
        const auto after = std::upper_bound(spans.begin(), spans.end(), n,
                                            [](std::int64_t v, const Span& s) { return v < s.start; });
        if (after == spans.begin()) {
            return -1;
        }
        const auto index = static_cast<int>(after - spans.begin()) - 1;
        return n < spans[static_cast<std::size_t>(index)].end ? index : -1;
    }

    AudioTrackDecoder& decoderFor(const CompositionSegment& segment) {
        auto& slot = decoders[{segment.file.string(), segment.trackIndex}];
        if (!slot) {
            slot = std::make_unique<AudioTrackDecoder>(segment.file, segment.trackIndex,
                                                       AudioFormat{sampleRate, channelCount, AV_SAMPLE_FMT_FLT});
        }
        return *slot;
    }

    void start(int index, std::int64_t n) {
        const Span& span = spans[static_cast<std::size_t>(index)];
        const CompositionSegment& segment = *span.segment;
        decoder = &decoderFor(segment);
        const MediaTime sourceTime = segment.sourceTime(MediaTime::make(n, sampleRate));
        decoder->seek(sourceTime);
        if (span.scaled) {
            tempo = std::make_unique<AudioTempo>(span.tempo, sampleRate, channelCount);
            sourceLeft = std::max<std::int64_t>(0, (segment.source.end() - sourceTime).roundedTicks(sampleRate));
        } else {
            tempo.reset();
        }
        playing = index;
        next = n;
    }

    // Writes `count` frames of the playing segment.
    void produce(float* out, int count) {
        int made = 0;
        if (!tempo) {
            made = decoder->read(out, count);
        } else {
            for (;;) {
                made += tempo->pull(out + static_cast<std::ptrdiff_t>(made) * channelCount, count - made);
                if (made == count || tempo->isFinished()) {
                    if (made < count && tempo->isFinished()) {
                        made += tempo->pull(out + static_cast<std::ptrdiff_t>(made) * channelCount, count - made);
                    }
                    break;
                }
                if (sourceLeft > 0) {
                    const int wanted = static_cast<int>(std::min<std::int64_t>(feedFrames, sourceLeft));
                    const int read = decoder->read(feed.data(), wanted);
                    tempo->push(feed.data(), read);
                    sourceLeft = read < wanted ? 0 : sourceLeft - read;
                }
                if (sourceLeft <= 0) {
                    tempo->finish();
                }
            }
        }
        std::fill(out + static_cast<std::ptrdiff_t>(made) * channelCount, out + static_cast<std::ptrdiff_t>(count) * channelCount,
                  0.0f);
        next += count;
    }

    // Writes (not adds) `frames` frames from output sample `first` on.
    void render(std::int64_t first, int frames, float* out) {
        const std::int64_t end = first + frames;
        std::int64_t n = first;
        while (n < end) {
            const int index = spanIndexAt(n);
            std::int64_t chunkEnd = end;
            if (index < 0) {
                for (const Span& span : spans) {
                    if (span.start > n) {
                        chunkEnd = std::min(end, span.start);
                        break;
                    }
                }
                std::fill(out + (n - first) * channelCount, out + (chunkEnd - first) * channelCount, 0.0f);
                n = chunkEnd;
                continue;
            }
            const Span& span = spans[static_cast<std::size_t>(index)];
            chunkEnd = std::min(end, span.end);
            float* target = out + (n - first) * channelCount;
            if (span.segment->isEmpty()) {
                std::fill(target, out + (chunkEnd - first) * channelCount, 0.0f);
            } else {
                if (playing != index || next != n) {
                    start(index, n);
                }
                produce(target, static_cast<int>(chunkEnd - n));
            }
            n = chunkEnd;
        }
    }

    void applyVolume(std::int64_t first, int frames, const float* in, float* out) const {
        if (!hasMixParameters || ramps.empty()) {
            for (int i = 0; i < frames * channelCount; ++i) {
                out[i] += in[i];
            }
            return;
        }
        auto ramp = std::upper_bound(ramps.begin(), ramps.end(), first,
                                     [](std::int64_t v, const SampleRamp& r) { return v < r.start; });
        for (int i = 0; i < frames; ++i) {
            const std::int64_t n = first + i;
            while (ramp != ramps.end() && ramp->start <= n) {
                ++ramp;
            }
            const float volume = ramp == ramps.begin() ? 1.0f : (ramp - 1)->at(n);
            out[2 * i] += in[2 * i] * volume;
            out[2 * i + 1] += in[2 * i + 1] * volume;
        }
    }
};

CompositionAudioRenderer::CompositionAudioRenderer(Composition composition, std::optional<AudioMix> mix)
    : composition_(std::move(composition)), mix_(std::move(mix)) {
    for (const CompositionTrack* track : composition_.tracks(MediaType::audio)) {
        auto voice = std::make_unique<Voice>();
        voice->track = track;
        for (const CompositionSegment& segment : track->segments()) {
            Span span;
            span.start = segment.target.start.roundedTicks(sampleRate);
            span.end = segment.target.end().roundedTicks(sampleRate);
            span.segment = &segment;
            if (!segment.isEmpty() && segment.source.duration != segment.target.duration) {
                span.scaled = true;
                span.tempo = segment.source.duration.toSeconds() / segment.target.duration.toSeconds();
            }
            if (span.end > span.start) {
                voice->spans.push_back(span);
            }
        }
        if (mix_) {
            if (const AudioMixInputParameters* parameters = mix_->parameters(track->trackID())) {
                voice->hasMixParameters = true;
                for (const ValueRamp& ramp : parameters->volumeRamps) {
                    voice->ramps.push_back({ramp.timeRange.start.roundedTicks(sampleRate),
                                            ramp.timeRange.end().roundedTicks(sampleRate), ramp.startValue,
                                            ramp.endValue});
                }
                std::stable_sort(voice->ramps.begin(), voice->ramps.end(),
                                 [](const SampleRamp& a, const SampleRamp& b) { return a.start < b.start; });
            }
        }
        voices_.push_back(std::move(voice));
    }
}

CompositionAudioRenderer::~CompositionAudioRenderer() = default;

std::int64_t CompositionAudioRenderer::frameCount() const { return composition_.duration().roundedTicks(sampleRate); }

void CompositionAudioRenderer::render(std::int64_t first, int frames, float* out) {
    std::fill(out, out + static_cast<std::ptrdiff_t>(frames) * channelCount, 0.0f);
    if (frames <= 0) {
        return;
    }
    if (scratch_.size() < static_cast<std::size_t>(frames) * channelCount) {
        scratch_.resize(static_cast<std::size_t>(frames) * channelCount);
    }
    for (const auto& voice : voices_) {
        voice->render(first, frames, scratch_.data());
        voice->applyVolume(first, frames, scratch_.data(), out);
    }
}

}  // namespace tavrin
