#pragma once

#include <QImage>

#include <filesystem>
#include <string>

#include "TavrinCore/Foundation/TavrinError.h"

namespace tavrin {

// The JPEG thumbnails that go with every link: a video's first picture, or a small copy of an image.
namespace ShareThumbnail {

class ThumbnailError : public TavrinError {
public:
    enum class Case { noVideo, cannotWrite };
    explicit ThumbnailError(Case errorCase);
    Case errorCase() const noexcept { return case_; }
    bool operator==(const ThumbnailError& other) const { return case_ == other.case_; }

private:
    Case case_;
};

// The image at most maxHeight pixels high (never enlarged), on white, as JPEG of quality 0.85. Throws
// ThumbnailError::cannotWrite.
std::string jpeg(const QImage& image, int maxHeight);

// Writes the first picture of a video file (within its first tenth of a second), upright as the track is shown,
// at most maxHeight pixels high and never larger than shown, to a JPEG file of quality 0.85. Throws noVideo for a
// file without a video track, cannotWrite when the JPEG can't be written, and the media layer's own error for a
// file it can't read or decode.
void make(const std::filesystem::path& video, const std::filesystem::path& destination, int maxHeight);

}  // namespace ShareThumbnail

}  // namespace tavrin
