#include "TavrinCore/Scanning/ScanSource.h"

#include <algorithm>
#include <cmath>

#include "TavrinCore/Foundation/JSONCoding.h"
#include "TavrinCore/Media/ProjectMedia.h"
#include "TavrinCore/Model/ProjectDocument.h"
#include "TavrinCore/Platform/FileBytes.h"

namespace tavrin {

namespace {

std::vector<KeyEvent> hostKeys(const ProjectDocument& document) {
    const Recorder* input = document.recording().recorderOfType({"input"});
    if (input == nullptr || !input->sessions || input->sessions->empty()) {
        return {};
    }
    const std::optional<std::string>& name = input->sessions->front().keyStrokesFilename;
    if (!name) {
        return {};
    }
    // A name that would lead out of the recording folder is not followed.
    const std::filesystem::path file(*name);
    if (file.empty() || file.has_parent_path() || file.is_absolute() || *name == "." || *name == "..") {
        return {};
    }
    const std::optional<std::string> bytes = FileBytes::read(document.recordingPath() / file);
    if (!bytes) {
        return {};
    }
    try {
        const JSONTree tree = JSONTree::parse(*bytes);
        return JSONDecoder(tree).decode<std::vector<KeyEvent>>();
    } catch (const std::exception&) {
        return {};
    }
}

// A span from a start and a length; a negative or not-a-number length counts as none.
std::pair<double, double> span(double startMs, double lengthMs) {
    const double length = std::isfinite(lengthMs) && lengthMs > 0 ? lengthMs : 0;
    const double start = std::isfinite(startMs) ? startMs : 0;
    return {start, start + length};
}

}  // namespace

int ScanSource::chunkCount() const {
    if (kind == Kind::image) {
        return 1;
    }
    return std::max(1, static_cast<int>(std::ceil(durationMs() / chunkMs)));
}

ChunkRange ScanSource::chunkRange(int chunk) const {
    if (kind == Kind::image) {
        return {0, durationMs()};
    }
    const double start = chunk * chunkMs;
    return {start, std::min(durationMs(), start + chunkMs)};
}

bool ScanSource::operator==(const ScanSource& other) const {
    return key == other.key && url == other.url && kind == other.kind && spanStartMs == other.spanStartMs &&
           spanEndMs == other.spanEndMs && size == other.size && isHost == other.isHost && clipID == other.clipID &&
           transform == other.transform;
}

namespace ScanSources {

std::vector<ScanSource> of(const ProjectDocument& document, const ProjectMedia& media) {
    std::vector<ScanSource> sources;
    ScanSource host;
    host.key = "host";
    host.url = media.videoPath;
    host.kind = ScanSource::Kind::video;
    std::tie(host.spanStartMs, host.spanEndMs) = span(0, document.recordingDurationMs());
    host.size = media.videoSize;
    host.isHost = true;
    host.keys = hostKeys(document);
    const RecorderSession* display = document.displaySession();
    host.keysOriginMs = display != nullptr ? display->processTimeStartMs : 0;
    sources.push_back(std::move(host));

    for (const ClipSource& clip : document.sources) {
        const auto found = media.sources.find(clip.id);
        if (found == media.sources.end()) {
            continue;
        }
        ScanSource source;
        std::tie(source.spanStartMs, source.spanEndMs) = span(clip.baseMs, clip.durationMs);
        source.clipID = clip.id;
        std::filesystem::path file;
        try {
            file = document.pathFor(clip);
        } catch (const std::exception&) {
            continue;
        }
        const SourceMedia& prepared = found->second;
        if (const SourceMedia::Image* image = prepared.image()) {
            source.key = ScanCache::sourceKey(clip.path, file);
            source.url = image->path;
            source.size = image->size;
            source.kind = ScanSource::Kind::image;
        } else if (const SourceMedia::Video* video = prepared.video()) {
            source.key = ScanCache::sourceKey(clip.path, file);
            source.url = video->path;
            source.size = video->size;
            source.transform = video->transform;
        } else if (const SourceMedia::Recording* recording = prepared.recording(); recording && recording->media) {
            const std::filesystem::path& movie = recording->media->videoPath;
            source.key = ScanCache::sourceKey(clip.path + "/" + movie.filename().string(), movie);
            source.url = movie;
            source.size = recording->media->videoSize;
        } else {
            continue;
        }
        sources.push_back(std::move(source));
    }
    return sources;
}

ScanEvidence loadCache(const ScanSource& source, const std::filesystem::path& root) {
    const ScanCache cache(root, source.key);
    ScanEvidence evidence;
    for (int chunk = 0; chunk < source.chunkCount(); ++chunk) {
        const ChunkRange range = source.chunkRange(chunk);
        if (std::optional<TextChunkData> text = cache.text(chunk, range)) {
            evidence.text.emplace(chunk, std::move(*text));
        }
        if (std::optional<std::vector<FaceTrack>> faces = cache.faces(chunk, range)) {
            evidence.faces.emplace(chunk, std::move(*faces));
        }
    }
    return evidence;
}

}  // namespace ScanSources

}  // namespace tavrin
