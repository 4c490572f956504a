#pragma once

#include <QImage>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "TavrinCore/Media/Composition.h"
#include "TavrinCore/Media/VideoComposition.h"
#include "TavrinCore/Media/VideoTrackDecoder.h"

namespace tavrin {

// Reads the pictures of a composition by output time: each video track maps the time to its segment and the
// segment's source time, and a decoder per track and file delivers the frame shown there. Reading forward
// decodes forward; decoders seek only on discontinuities (a cut back in a file, a jump past a keyframe).
class CompositionVideoReader {
public:
    struct TrackFrame {
        int trackID = 0;
        const VideoFrame* frame = nullptr;
        VideoTrackDecoder* decoder = nullptr;
        // The file time the segment asks for (the frame's own time is at or before it).
        MediaTime sourceTime;
    };

    // Keeps copies of the composition and of its video composition, when it has one.
    CompositionVideoReader(Composition composition, std::optional<VideoComposition> videoComposition = std::nullopt);

    const Composition& composition() const { return composition_; }
    const std::optional<VideoComposition>& videoComposition() const { return videoComposition_; }

    // The frame a video track shows at an output time; absent in an empty segment or outside the track. A
    // file that can't be read throws MediaError.
    std::optional<TrackFrame> frameAt(int trackID, const MediaTime& time);
    // The frames of every video track at the time, in track order; tracks that show nothing are left out.
    const std::vector<TrackFrame>& framesAt(const MediaTime& time);

    // The output picture at a time, 8-bit RGBA. With a video composition: its render size, the instruction's
    // background and layers (transform, crop, opacity) back to front. Without one: the first video track's
    // picture turned upright by its preferred transform. Null when nothing plays at the time.
    QImage imageAt(const MediaTime& time);

    // Seeks made by all decoders so far; for measurements.
    int seekCount() const;

private:
    VideoTrackDecoder& decoderFor(int trackID, const CompositionSegment& segment);

    Composition composition_;
    std::optional<VideoComposition> videoComposition_;
    std::map<std::tuple<int, std::string, int>, std::unique_ptr<VideoTrackDecoder>> decoders_;
    std::vector<TrackFrame> frames_;
};

}  // namespace tavrin
