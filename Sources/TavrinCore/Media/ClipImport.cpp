#include "TavrinCore/Media/ClipImport.h"

#include <algorithm>
#include <cctype>
#include <system_error>

#include "TavrinCore/Assets/ImageSource.h"
#include "TavrinCore/Foundation/ShortID.h"
#include "TavrinCore/Foundation/StudioError.h"
#include "TavrinCore/Media/GIFMovie.h"
#include "TavrinCore/Media/MediaAsset.h"
#include "TavrinCore/Model/ClipEditing.h"
#include "TavrinCore/Model/ProjectDocument.h"
#include "TavrinCore/Model/ProjectFormat.h"
#include "TavrinCore/Model/SourceSpans.h"
#include "TavrinCore/Platform/FileSystem.h"

namespace tavrin::ClipImport {

namespace fs = std::filesystem;

const std::vector<std::string_view> imageExtensions = {"png", "jpg", "jpeg", "jpe", "gif", "heic", "heif", "webp",
                                                       "tif", "tiff", "bmp", "ico", "avif"};
const std::vector<std::string_view> movieExtensions = {"mp4", "m4v", "mov", "qt", "mkv", "webm", "avi", "mpg",
                                                       "mpeg", "3gp", "3g2", "ts", "mts", "m2ts", "wmv", "flv"};

namespace {

std::string extensionOf(const fs::path& path) {
    std::string extension = path.extension().string();
    if (!extension.empty()) {
        extension.erase(0, 1);
    }
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

bool listed(const std::vector<std::string_view>& list, const std::string& extension) {
    return std::find(list.begin(), list.end(), extension) != list.end();
}

// The copied project's first scene, moved onto the clip's span.
ClipImportResult recording(const fs::path& copy, const std::string& id, const std::string& path, double base) {
    const ProjectDocument clip = ProjectDocument::open(copy);
    const double duration = clip.recordingDurationMs();
    ClipImportResult result;
    const auto within = [&](double start) { return 0 <= start && start <= duration; };
    if (!clip.scenes.empty()) {
        const ProjectScene& scene = clip.scenes.front();
        for (const Slice& slice : scene.slices) {
            if (within(slice.sourceStartMs)) {
                result.slices.push_back(slice);
            }
        }
        const auto keep = [&](const auto& items, auto& into) {
            for (auto item : items) {
                if (within(item.sourceStartMs)) {
                    item.sourceEndMs = std::min(item.sourceEndMs, duration);
                    into.push_back(std::move(item));
                }
            }
        };
        keep(scene.zooms, result.zooms);
        keep(scene.layouts, result.layouts);
        keep(scene.masks, result.masks);
    }
    if (result.slices.empty()) {
        Slice whole;
        whole.sourceStartMs = 0;
        whole.sourceEndMs = duration;
        result.slices.push_back(whole);
    }
    for (Slice& slice : result.slices) {
        slice.id = ShortID::make();
        slice.sourceStartMs += base;
        slice.sourceEndMs += base;
        slice.crossfadeInMs.reset();
        // A freeze frame is played at its frozen source time, which moves with the slice.
        if (slice.freezeAtMs) {
            *slice.freezeAtMs += base;
        }
    }
    const auto move = [&](auto& items) {
        for (auto& item : items) {
            item.id = ShortID::make();
            item.sourceStartMs += base;
            item.sourceEndMs += base;
        }
    };
    move(result.zooms);
    move(result.layouts);
    move(result.masks);
    result.source = ClipSource(id, ClipSource::Kind::recording, path, clip.name, base, duration, ClipFit::fit);
    return result;
}

}  // namespace

std::optional<ClipSource::Kind> kind(const fs::path& path) {
    const std::string extension = extensionOf(path);
    if (ProjectFormat::fromRawValue(extension)) {
        return ClipSource::Kind::recording;
    }
    const bool image = listed(imageExtensions, extension);
    const bool movie = listed(movieExtensions, extension);
    if (!image && !movie) {
        return std::nullopt;
    }
    if (GIFMovie::isAnimated(path)) {
        return ClipSource::Kind::video;
    }
    return image ? ClipSource::Kind::image : ClipSource::Kind::video;
}

ClipImportResult importClip(const fs::path& path, const ProjectDocument& document, std::optional<double> baseMs,
                            std::stop_token stop) {
    const std::string name = path.filename().string();
    const auto clipKind = kind(path);
    if (!clipKind) {
        throw StudioError::invalidFormat("unsupported file " + name);
    }
    const std::string id = ShortID::make();
    const bool animated = *clipKind == ClipSource::Kind::video && GIFMovie::isAnimated(path);
    const std::string relative = "clips/" + id + "." + (animated ? std::string("mp4") : extensionOf(path));
    const fs::path destination = document.path() / relative;

    std::error_code error;
    fs::create_directories(destination.parent_path(), error);
    if (error) {
        throw FileSystemError("create", destination.parent_path(), error);
    }
    const auto removeCopy = [&] {
        std::error_code ignored;
        fs::remove_all(destination, ignored);
    };
    if (animated) {
        try {
            GIFMovie::write(path, destination, stop);
        } catch (...) {
            removeCopy();
            throw;
        }
    } else {
        // A package is copied with its links as links, so that none can be followed out of it later.
        FileSystem::copy(path, destination);
    }

    try {
        const double base = baseMs.value_or(SourceSpans(document.recordingDurationMs(), document.sources).nextBaseMs());
        ClipImportResult result;
        switch (*clipKind) {
        case ClipSource::Kind::image: {
            const auto picture = ImageSource::open(destination);
            if (!picture || !picture->decode()) {
                throw StudioError::invalidFormat("can't read the image " + name);
            }
            result.source = ClipSource(id, ClipSource::Kind::image, relative, name, base, ClipSource::imageSpanMs,
                                       ClipFit::fit);
            result.slices = {ClipEditing::sliceFor(result.source, ClipEditing::imageDefaultMs)};
            break;
        }
        case ClipSource::Kind::video: {
            const auto asset = MediaAsset::open(destination);
            if (asset->firstTrack(MediaType::video) == nullptr) {
                throw StudioError::missingMedia("no video in " + name);
            }
            result.source = ClipSource(id, ClipSource::Kind::video, relative, name, base,
                                       asset->duration().toMilliseconds(), ClipFit::fit);
            result.slices = {ClipEditing::sliceFor(result.source, result.source.durationMs)};
            break;
        }
        case ClipSource::Kind::recording: result = recording(destination, id, relative, base); break;
        }
        return result;
    } catch (...) {
        removeCopy();
        throw;
    }
}

}  // namespace tavrin::ClipImport
