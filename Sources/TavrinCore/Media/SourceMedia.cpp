#include "TavrinCore/Media/SourceMedia.h"

#include "TavrinCore/Media/ClipPlacement.h"
#include "TavrinCore/Media/ProjectMedia.h"

namespace tavrin {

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
