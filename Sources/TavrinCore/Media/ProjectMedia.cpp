#include "TavrinCore/Media/ProjectMedia.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>
#include <system_error>

#include "TavrinCore/Foundation/StudioError.h"
#include "TavrinCore/Media/HLSPlaylist.h"
#include "TavrinCore/Media/MediaAsset.h"
#include "TavrinCore/Media/MediaLog.h"
#include "TavrinCore/Model/ProjectCache.h"
#include "TavrinCore/Model/ProjectDocument.h"
#include "TavrinCore/Platform/PackagePath.h"

namespace tavrin {

namespace {

namespace fs = std::filesystem;

std::string lowercased(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The playable file of a channel named by a session: a movie in the recording folder, or the join of its
// playlist (named, or beside a movie name that does not exist) into the cache folder; none when neither exists.
// Joined movies are named by the playlist's path inside the recording folder, so that channels whose playlists
// share a file name in different folders never share a movie.
std::optional<fs::path> channelFile(const ProjectDocument& document, const std::string& name, const fs::path& cache) {
    const fs::path candidate = PackagePath::resolveInside(document.recordingPath(), name);
    if (lowercased(candidate.extension().string()) == ".m3u8") {
        return HLSPlaylist::join(candidate, cache, name);
    }
    std::error_code error;
    if (fs::exists(candidate, error)) {
        return candidate;
    }
    fs::path sibling = candidate;
    sibling.replace_extension(".m3u8");
    if (fs::exists(sibling, error)) {
        return HLSPlaylist::join(sibling, cache, fs::path(name).replace_extension(".m3u8"));
    }
    return std::nullopt;
}

// The channel of the first session of a recorder, when every step works; failures leave the channel out.
std::optional<fs::path> optionalChannel(const ProjectDocument& document, const std::vector<RecorderSession>* sessions,
                                        const fs::path& cache) {
    if (sessions == nullptr || sessions->empty() || !sessions->front().outputFilename) {
        return std::nullopt;
    }
    const std::string& name = *sessions->front().outputFilename;
    try {
        return channelFile(document, name, cache);
    } catch (const std::exception&) {
        qCInfo(mediaLog, "Channel left out: %s", name.c_str());
        return std::nullopt;
    }
}

const std::vector<RecorderSession>* sessionsOf(const Recorder* recorder) {
    return recorder != nullptr && recorder->sessions ? &*recorder->sessions : nullptr;
}

}  // namespace

ProjectSnapshot ProjectSnapshot::of(const ProjectDocument& document) {
    return {document.recordingPath(), document.recording(), document.recordingDurationMs(),
            document.recording().isExternalDevice()};
}

std::vector<fs::path> ProjectMedia::audioPaths() const {
    std::vector<fs::path> paths;
    for (const AudioSource& source : audio) {
        paths.push_back(source.path);
    }
    return paths;
}

fs::path ProjectMedia::joinHLS(const fs::path& playlist, const fs::path& cache) { return HLSPlaylist::join(playlist, cache); }

ProjectMedia ProjectMedia::prepareHost(const ProjectDocument& document) {
    const RecorderSession* screenSession = document.displaySession();
    if (screenSession == nullptr || !screenSession->outputFilename) {
        throw StudioError::missingMedia("no display recording in metadata.json");
    }
    const fs::path cache = document.cachePath();
    const auto screen = channelFile(document, *screenSession->outputFilename, cache);
    if (!screen) {
        throw StudioError::missingMedia(*screenSession->outputFilename);
    }
    ProjectCache::markUsed(cache, document.path());

    const RecordingMetadata& recording = document.recording();
    std::vector<AudioSource> audio;
    if (auto microphone = optionalChannel(document, sessionsOf(recording.microphoneRecorder()), cache)) {
        audio.push_back({AudioSource::Kind::microphone, std::move(*microphone)});
    }
    if (auto system = optionalChannel(document, sessionsOf(recording.systemAudioRecorder()), cache)) {
        audio.push_back({AudioSource::Kind::system, std::move(*system)});
    }
    if (recording.isExternalDevice()) {
        const Recorder* device = recording.displayRecorder();
        const auto* sessions = device != nullptr && device->audioSessions ? &*device->audioSessions : nullptr;
        if (auto deviceAudio = optionalChannel(document, sessions, cache)) {
            audio.push_back({AudioSource::Kind::device, std::move(*deviceAudio)});
        }
    }

    const auto screenAsset = MediaAsset::open(*screen);
    const MediaTrack* screenTrack = screenAsset->firstTrack(MediaType::video);
    if (screenTrack == nullptr) {
        throw StudioError::missingMedia("no video track in " + screen->filename().string());
    }
    ProjectMedia media(*screen, std::move(audio), screenTrack->naturalSize);

    const Recorder* webcam = recording.webcamRecorder();
    const auto camera = optionalChannel(document, sessionsOf(webcam), cache);
    if (!camera) {
        return media;
    }
    std::shared_ptr<const MediaAsset> cameraAsset;
    try {
        cameraAsset = MediaAsset::open(*camera);
    } catch (const std::exception&) {
        qCInfo(mediaLog, "Camera left out: %s", camera->filename().c_str());
        return media;
    }
    const MediaTrack* cameraTrack = cameraAsset->firstTrack(MediaType::video);
    if (cameraTrack == nullptr) {
        return media;
    }
    media.cameraPath = *camera;
    media.cameraSize = displaySize(cameraTrack->naturalSize, cameraTrack->preferredTransform);
    media.cameraOffsetMs = webcam->sessions->front().processTimeStartMs - screenSession->processTimeStartMs;
    return media;
}

ProjectMedia ProjectMedia::prepare(const ProjectDocument& document, bool includingSources) {
    ProjectMedia media = prepareHost(document);
    if (!includingSources) {
        return media;
    }
    for (const ClipSource& source : document.sources) {
        try {
            media.sources.insert_or_assign(source.id, SourceMedia::load(source, document));
            media.failedSources.erase(source.id);
        } catch (const std::exception& error) {
            qCWarning(mediaLog, "Clip %s could not be loaded", source.id.c_str());
            if (media.sources.find(source.id) == media.sources.end()) {
                media.failedSources[source.id] = error.what();
            }
        }
    }
    if (!media.cameraSize) {
        for (const auto& [id, source] : media.sources) {
            if (const SourceMedia::Recording* clip = source.recording(); clip != nullptr && clip->media &&
                                                                          clip->media->cameraSize) {
                media.cameraSize = clip->media->cameraSize;
                break;
            }
        }
    }
    return media;
}

std::vector<fs::path> ProjectMedia::microphonePaths(const ProjectDocument& document) {
    const auto* sessions = sessionsOf(document.recording().microphoneRecorder());
    std::vector<fs::path> paths;
    if (sessions == nullptr) {
        return paths;
    }
    const fs::path cache = document.cachePath();
    for (const RecorderSession& session : *sessions) {
        if (!session.outputFilename) {
            throw StudioError::missingMedia("microphone session without a file");
        }
        auto file = channelFile(document, *session.outputFilename, cache);
        if (!file) {
            throw StudioError::missingMedia(*session.outputFilename);
        }
        paths.push_back(std::move(*file));
    }
    return paths;
}

}  // namespace tavrin
