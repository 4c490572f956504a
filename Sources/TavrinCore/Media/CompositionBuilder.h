#pragma once

#include <optional>
#include <vector>

#include "TavrinCore/Foundation/AffineTransform.h"
#include "TavrinCore/Media/AudioMix.h"
#include "TavrinCore/Media/Composition.h"
#include "TavrinCore/Media/ProjectMedia.h"
#include "TavrinCore/Model/Slice.h"
#include "TavrinCore/Model/SourceSpans.h"

namespace tavrin {

// Builds the compositions of a project made of one recording: the screen with its audio channels, and the
// camera on the same output time line. Compositions are edit lists: nothing is decoded, so callers rebuild
// after every edit of the slices.
namespace CompositionBuilder {

struct Result {
    Composition composition;
    // Present exactly when the composition has audio tracks.
    std::optional<AudioMix> audioMix;
};

// The screen movie laid down slice after slice (speed changes scaled, frozen slices as a held frame), each audio
// channel in its own track beside it, and a mix giving every slice its volume per kind of audio. Throws
// StudioError missingMedia "video track" when the screen movie has none, StudioError render naming the slice
// when an insertion fails, and passes on MediaError of files that can't be probed.
Result build(const ProjectMedia& media, const std::vector<Slice>& slices, bool muteAudio, bool muteMicrophone,
             bool muteSystem);

// The camera on the output time line of the slices: none when there is no camera to show. With spans that hold
// clip sources, or slices that crossfade, each slice follows the camera of the recording it comes from.
std::optional<Composition> buildCamera(const ProjectMedia& media, const std::vector<Slice>& slices,
                                       const std::optional<SourceSpans>& spans);
std::optional<Composition> buildMultiCamera(const ProjectMedia& media, const std::vector<Slice>& slices,
                                            const SourceSpans& spans);

// The stretch of a track held by a freeze at a time: one sixtieth of a second inside the track's range, its
// start at the time but no later than 1/60 s before the end and no earlier than the start; shorter only for a
// track shorter than that.
MediaTimeRange heldFrame(const MediaTimeRange& trackRange, const MediaTime& freezeTime);

// Turns a stored camera frame, in a space whose origin is at the bottom left, upright with its bottom-left
// corner at the origin; the identity without a camera or a turn.
AffineTransform cameraTransform(const ProjectMedia& media);

}  // namespace CompositionBuilder

}  // namespace tavrin
