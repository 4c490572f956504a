#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <variant>

#include "TavrinCore/Foundation/AffineTransform.h"
#include "TavrinCore/Foundation/Geometry.h"
#include "TavrinCore/Foundation/Rect01.h"
#include "TavrinCore/Model/ClipSource.h"

namespace tavrin {

class ProjectDocument;
struct ProjectMedia;
struct ProjectSnapshot;

// The media of one clip: a still image, a movie, or another recording package with its prepared media.
class SourceMedia {
public:
    struct Image {
        std::filesystem::path path;
        // Already turned by the picture's orientation.
        Size size;
    };
    struct Video {
        std::filesystem::path path;
        // The first video track's stored size and preferred transform.
        Size size;
        AffineTransform transform;
    };
    struct Recording {
        std::shared_ptr<const ProjectMedia> media;
        // That project's own crop.
        Rect01 crop01;
        std::shared_ptr<const ProjectSnapshot> document;
    };

    SourceMedia(Image image) : value_(std::move(image)) {}
    SourceMedia(Video video) : value_(std::move(video)) {}
    SourceMedia(Recording recording) : value_(std::move(recording)) {}

    // Loads the clip's media from its place inside the document's package. An image or movie that can't be
    // used throws StudioError missingMedia with the clip's path; a movie's probe errors, and a recording
    // package's document and preparation errors, pass on. A path that leads out of the package is refused.
    static SourceMedia load(const ClipSource& source, const ProjectDocument& document);

    const Image* image() const { return std::get_if<Image>(&value_); }
    const Video* video() const { return std::get_if<Video>(&value_); }
    const Recording* recording() const { return std::get_if<Recording>(&value_); }

    // The whole picture at the origin: an image's size, a movie's displayed size, a recording's video size.
    Rect fullRect() const;
    // The crop the clip brings: a recording's own crop, else the whole picture.
    Rect01 ownCrop() const;
    // The cropped part of the picture in its pixels; the clip's own crop when none is given.
    Rect pictureRect(const std::optional<Rect01>& crop) const;

private:
    std::variant<Image, Video, Recording> value_;
};

}  // namespace tavrin
