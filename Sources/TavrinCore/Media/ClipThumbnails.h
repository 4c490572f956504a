#pragma once

#include <QImage>

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "TavrinCore/Foundation/Rect01.h"
#include "TavrinCore/Model/ClipSource.h"

namespace tavrin {

class VideoTrackDecoder;
struct MediaTrack;

// The small pictures of the timeline's clip strip: one per time bucket of a movie, or one per still image, all
// 120 pixels high, kept in a bounded memory cache and as JPEG files under the project's cache folder. One
// instance per open project; requests are served one at a time. Nothing here fails: a picture that can't be
// made is absent.
class ClipThumbnails {
public:
    static constexpr int height = 120;
    static constexpr std::size_t memoryCapacity = 250;
    static constexpr std::string_view diskFolder = "thumbs-v5";
    static constexpr int jpegQuality = 95;
    static constexpr int frameMaxHeight = 240;
    static constexpr int imageMaxSide = 960;
    static constexpr double endMarginMs = 50;

    explicit ClipThumbnails(std::filesystem::path cacheDir, std::size_t capacity = memoryCapacity);
    ~ClipThumbnails();

    // The source time one thumbnail stands for at a timeline scale: 1, 2, 5, 10, 30 or 60 seconds.
    static double bucketMs(double pxPerSecond, double thumbnailWidth);
    // A clip's source key: its id, "-", and its file name with every "." turned into "_".
    static std::string key(const ClipSource& source);

    // The picture of the bucket that holds a time of the movie (its own time), cut to the crop when one is
    // given, from memory, disk or the movie.
    std::optional<QImage> thumbnail(const std::string& source, const std::filesystem::path& movie, double atSourceMs,
                                    double bucketMs, const std::optional<Rect01>& crop = std::nullopt);
    // The picture of a still image.
    std::optional<QImage> thumbnail(const std::string& source, const std::filesystem::path& image);
    // While suspended, no new picture is made; cached ones are still given.
    void setSuspended(bool suspended);

    // The disk file of a key; absent for a key that would lead out of the cache folder.
    std::optional<std::filesystem::path> fileFor(const std::string& key) const;

private:
    std::optional<QImage> cached(const std::string& key);
    void remember(const QImage& picture, const std::string& key);
    void store(const QImage& picture, const std::string& key);

    std::filesystem::path cacheDir_;
    std::size_t capacity_;
    std::mutex mutex_;
    std::map<std::string, QImage> memory_;
    std::vector<std::string> order_;
    std::map<std::string, std::unique_ptr<VideoTrackDecoder>> generators_;
    std::map<std::string, double> durations_;
    bool suspended_ = false;
};

// A picture cut to a unit rectangle (widened outwards to whole pixels, kept inside the picture); the whole
// picture when less than a pixel remains.
QImage croppedPicture(const QImage& picture, const Rect01& crop);
// The picture a movie shows at a time of its own (the first one for a time before it), turned upright by the
// track's preferred transform and decoded at most maxHeight pixels high, never larger than it is shown.
std::optional<QImage> uprightMovieFrame(VideoTrackDecoder& decoder, const MediaTrack& track, double atMs, int maxHeight);
// A picture scaled to 120 pixels high without alpha; one that is already 120 pixels high is returned as it is.
QImage thumbnailScaled(const QImage& picture);

}  // namespace tavrin
