#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "TavrinCore/Foundation/Rect01.h"
#include "TavrinCore/Media/AudioMix.h"
#include "TavrinCore/Media/Composition.h"
#include "TavrinCore/Media/ProjectMedia.h"
#include "TavrinCore/Media/VideoComposition.h"
#include "TavrinCore/Model/ClipSource.h"
#include "TavrinCore/Model/Slice.h"

namespace tavrin {

class ProjectDocument;

// Builds the composition of a scene that plays clips beside the host recording, or whose slices crossfade:
// consecutive pieces alternate between two video tracks so that crossfading pictures overlap, each piece's
// sound goes to its own audio track, and a video composition and an audio mix say how they are seen and heard.
namespace MultiCompositionBuilder {

// What a build reads of the project besides its media: the clip sources in project order and the recording's
// crop. ProjectDocument overloads take them from the document.
struct Clips {
    std::vector<ClipSource> sources;
    Rect01 crop = Rect01::full();

    static Clips of(const ProjectDocument& document);
};

// One slice's plan: where it plays, how it fades, which movie supplies its picture and how that picture lands
// in the output frame, and which audio files play under it.
struct Piece {
    struct Video {
        std::filesystem::path path;
        // Where the movie's time 0 lies on the source axis.
        double baseMs = 0;
        // From the movie's stored pixels into the output frame.
        AffineTransform transform;

        bool operator==(const Video&) const = default;
    };
    struct Audio {
        std::filesystem::path path;
        double volume = 1;

        bool operator==(const Audio&) const = default;
    };

    int index = 0;
    Slice slice;
    double start = 0;
    double fadeIn = 0;
    double fadeOut = 0;
    // No picture and no sound in the composition: a still image, or a clip whose media is missing.
    bool isImage = false;
    std::optional<Video> video;
    // The part of the movie's picture shown, in its stored pixels; the whole picture when absent.
    std::optional<Rect> crop;
    std::vector<Audio> audio;

    double outputEnd() const { return start + (slice.sourceEndMs - slice.sourceStartMs) * slice.timeScale; }

    bool operator==(const Piece&) const = default;
};

struct Result {
    Composition composition;
    VideoComposition videoComposition;
    std::optional<AudioMix> audioMix;
    // Clip sources that slices play but whose media could not be prepared; their pieces show nothing.
    std::vector<std::string> missingSourceIDs;
};

// The single-recording builder does not serve: the project has clip sources, or a slice crossfades.
bool needsMulti(const std::vector<ClipSource>& sources, const std::vector<Slice>& slices);
bool needsMulti(const ProjectDocument& document, const std::vector<Slice>& slices);

// One piece per slice, in slice order.
std::vector<Piece> pieces(const Clips& clips, const ProjectMedia& media, const std::vector<Slice>& slices,
                          bool muteAudio, bool muteMicrophone, bool muteSystem);

// Throws StudioError render "video tracks" when the lanes can't be made, and passes on MediaError of files
// that can't be probed.
Result build(const Clips& clips, const ProjectMedia& media, const std::vector<Slice>& slices, bool muteAudio,
             bool muteMicrophone, bool muteSystem, bool forPlayback);
Result build(const ProjectDocument& document, const ProjectMedia& media, const std::vector<Slice>& slices,
             bool muteAudio, bool muteMicrophone, bool muteSystem, bool forPlayback);

// The multi-clip build when the project needs it, else the single-recording one (without a video composition).
struct Timeline {
    Composition composition;
    std::optional<VideoComposition> videoComposition;
    std::optional<AudioMix> audioMix;
    std::vector<std::string> missingSourceIDs;
};
Timeline timeline(const Clips& clips, const ProjectMedia& media, const std::vector<Slice>& slices, bool muteAudio,
                  bool muteMicrophone, bool muteSystem, bool forPlayback);
Timeline timeline(const ProjectDocument& document, const ProjectMedia& media, const std::vector<Slice>& slices,
                  bool muteAudio, bool muteMicrophone, bool muteSystem, bool forPlayback);

}  // namespace MultiCompositionBuilder

}  // namespace tavrin
