#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "TavrinCore/Media/AudioMix.h"
#include "TavrinCore/Media/AudioTempo.h"
#include "TavrinCore/Media/AudioTrackDecoder.h"
#include "TavrinCore/Media/Composition.h"

namespace tavrin {

// Plays the audio tracks of a composition as one stream of interleaved stereo float samples at 48 kHz: each
// segment's source decoded and resampled, sped up or slowed down (keeping the pitch) where the segment was
// scaled, silence for empty segments, each track's volume from the audio mix, all tracks summed. Output sample
// n is the composition time n / 48000 s. Reading on from where the last call ended never seeks.
class CompositionAudioRenderer {
public:
    static constexpr int sampleRate = 48000;
    static constexpr int channelCount = 2;

    // Keeps copies of the composition and the mix; opens files as segments need them.
    CompositionAudioRenderer(Composition composition, std::optional<AudioMix> mix);
    ~CompositionAudioRenderer();
    CompositionAudioRenderer(const CompositionAudioRenderer&) = delete;
    CompositionAudioRenderer& operator=(const CompositionAudioRenderer&) = delete;

    // Writes `frames` sample frames from output sample `first` on into `out` (2 × frames floats). A file that
    // can't be read throws MediaError.
    void render(std::int64_t first, int frames, float* out);
    // The number of output sample frames of the whole composition.
    std::int64_t frameCount() const;

private:
    struct Voice;

    Composition composition_;
    std::optional<AudioMix> mix_;
    std::vector<std::unique_ptr<Voice>> voices_;
    std::vector<float> scratch_;
};

}  // namespace tavrin
