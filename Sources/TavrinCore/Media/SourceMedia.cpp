#include "TavrinCore/Media/SourceMedia.h"

#include <QImageIOHandler>
#include <QImageReader>

#include "TavrinCore/Assets/ImageSource.h"
#include "TavrinCore/Foundation/StudioError.h"
#include "TavrinCore/Media/ClipPlacement.h"
#include "TavrinCore/Media/MediaAsset.h"
#include "TavrinCore/Media/ProjectMedia.h"
#include "TavrinCore/Model/ProjectDocument.h"

namespace tavrin {

namespace {

// The picture's pixel size, turned when its orientation turns it a quarter; none when it can't be read.
std::optional<Size> orientedImageSize(const std::filesystem::path& path) {
    const auto source = ImageSource::open(path);
    if (!source || source->count() < 1) {
        return std::nullopt;
    }
    const QSize stored = source->primaryPixelSize();
    if (stored.isEmpty()) {
        return std::nullopt;
    }
    Size size{static_cast<double>(stored.width()), static_cast<double>(stored.height())};
    QImageReader reader(QString::fromStdString(path.string()));
    if (reader.canRead() && (reader.transformation() & QImageIOHandler::TransformationRotate90) != 0) {
        std::swap(size.width, size.height);
    }
    return size;
}

}  // namespace

SourceMedia SourceMedia::load(const ClipSource& source, const ProjectDocument& document) {
    const std::filesystem::path path = document.pathFor(source);
    switch (source.kind) {
    case ClipSource::Kind::image: {
        const auto size = orientedImageSize(path);
        if (!size) {
            throw StudioError::missingMedia(source.path);
        }
        return Image{path, *size};
    }
    case ClipSource::Kind::video: {
        const auto asset = MediaAsset::open(path);
        const MediaTrack* track = asset->firstTrack(MediaType::video);
        if (track == nullptr) {
            throw StudioError::missingMedia(source.path);
        }
        return Video{path, track->naturalSize, track->preferredTransform};
    }
    case ClipSource::Kind::recording: {
        const ProjectDocument clip = ProjectDocument::open(path);
        auto media = std::make_shared<const ProjectMedia>(ProjectMedia::prepareHost(clip));
        return Recording{std::move(media), clip.config.crop.rect01,
                         std::make_shared<const ProjectSnapshot>(ProjectSnapshot::of(clip))};
    }
    }
    throw StudioError::missingMedia(source.path);
}

Rect SourceMedia::fullRect() const {
    if (const Image* picture = image()) {
        return Rect(0, 0, picture->size.width, picture->size.height);
    }
    if (const Video* movie = video()) {
        return ClipPlacement::displayRect(movie->size, movie->transform);
    }
    const Recording& clip = std::get<Recording>(value_);
    const Size size = clip.media ? clip.media->videoSize : Size{};
    return Rect(0, 0, size.width, size.height);
}

Rect01 SourceMedia::ownCrop() const {
    if (const Recording* clip = recording()) {
        return clip->crop01;
    }
    return Rect01::full();
}

Rect SourceMedia::pictureRect(const std::optional<Rect01>& crop) const {
    const Rect full = fullRect();
    const Rect01 used = crop.value_or(ownCrop());
    return Rect(used.x * full.width(), used.y * full.height(), used.width * full.width(), used.height * full.height());
}

}  // namespace tavrin
