#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "TavrinCore/Foundation/Geometry.h"
#include "TavrinCore/Media/SourceMedia.h"
#include "TavrinCore/Model/RecordingMetadata.h"

namespace tavrin {

class ProjectDocument;

// The small value copy of a document that clip recordings and the render session carry instead of the document.
struct ProjectSnapshot {
    std::filesystem::path recordingPath;
    RecordingMetadata recording;
    double recordingDurationMs = 0;
    bool isExternalDevice = false;

    static ProjectSnapshot of(const ProjectDocument& document);
};

// The located, playable media of a project: the screen movie and its size, the audio channels, the camera
// movie with its displayed size and start offset, and the prepared media of each clip source. Recorded HLS
// channels are joined into movies in the project's cache folder.
struct ProjectMedia {
    struct AudioSource {
        enum class Kind { microphone, system, device };
        Kind kind = Kind::microphone;
        std::filesystem::path path;

        bool operator==(const AudioSource&) const = default;
    };

    std::filesystem::path videoPath;
    // In the order microphone, system audio, device audio; each kind at most once.
    std::vector<AudioSource> audio;
    // The screen movie's stored size, not turned.
    Size videoSize;
    std::optional<std::filesystem::path> cameraPath;
    // The camera's displayed size (turned by its preferred transform).
    std::optional<Size> cameraSize;
    // Camera start minus screen start on the recording process's clock: positive when the camera began later.
    double cameraOffsetMs = 0;
    // By clip source id.
    std::map<std::string, SourceMedia> sources;
    // Clip sources whose media could not be prepared, by id, with the reason; their slices show nothing, which
    // callers report rather than export as black.
    std::map<std::string, std::string> failedSources;

    ProjectMedia() = default;
    ProjectMedia(std::filesystem::path videoPath, std::vector<AudioSource> audio, Size videoSize)
        : videoPath(std::move(videoPath)), audio(std::move(audio)), videoSize(videoSize) {}

    std::vector<std::filesystem::path> audioPaths() const;

    // The media of the package's own recording and, when asked, of its clip sources (a clip that can't be
    // loaded is left out of `sources` and named in `failedSources`). Throws StudioError missingMedia when the
    // screen recording is missing, and passes on join, probe and document errors of the screen; optional
    // channels (audio, camera) that can't be used are left out.
    static ProjectMedia prepare(const ProjectDocument& document, bool includingSources);
    // The package's own recording only.
    static ProjectMedia prepareHost(const ProjectDocument& document);
    // One playable file per microphone session, in session order.
    static std::vector<std::filesystem::path> microphonePaths(const ProjectDocument& document);
    // Joins a channel playlist into a movie in the cache folder, or gives the joined movie that is already there
    // and not older than the playlist.
    static std::filesystem::path joinHLS(const std::filesystem::path& playlist, const std::filesystem::path& cache);
};

}  // namespace tavrin
