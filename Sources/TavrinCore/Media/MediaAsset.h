#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "TavrinCore/Foundation/AffineTransform.h"
#include "TavrinCore/Foundation/Geometry.h"
#include "TavrinCore/Media/MediaTime.h"

namespace tavrin {

enum class MediaType { video, audio };

// One track of a media file as the probe found it.
struct MediaTrack {
    std::filesystem::path file;
    // The stream's index in the file.
    int index = -1;
    MediaType type = MediaType::video;
    std::string codecName;
    // Video: the stored picture size, not turned by the preferred transform.
    Size naturalSize;
    // Video: the display matrix of the track (how the stored picture is turned for display), in the image
    // convention x' = a·x + c·y + tx; the identity when the file has none.
    AffineTransform preferredTransform;
    // Video: frames per second as the file states it; 0 when unknown.
    double nominalFrameRate = 0;
    // Audio: sample rate and channel count.
    int sampleRate = 0;
    int channelCount = 0;
    // Where the track's media lies on the file's time line: from its first presentation time for its duration.
    MediaTimeRange timeRange;
};

// An opened media file: its tracks with their sizes, transforms and time ranges. Probing reads the file's
// headers (and, for fragmented movies, its fragment headers) but decodes nothing. Probes are cached by path,
// file size and modification time, so a file is read once until it changes.
class MediaAsset {
public:
    // Throws MediaError when the file can't be opened or holds no readable container.
    static std::shared_ptr<const MediaAsset> open(const std::filesystem::path& path);
    // Probes without the cache.
    static std::shared_ptr<const MediaAsset> probe(const std::filesystem::path& path);
    // Empties the probe cache.
    static void clearCache();

    const std::filesystem::path& path() const { return path_; }
    const std::vector<MediaTrack>& tracks() const { return tracks_; }
    std::vector<const MediaTrack*> tracks(MediaType type) const;
    // The first track of the type in file order, or null.
    const MediaTrack* firstTrack(MediaType type) const;
    // The track with this stream index, or null.
    const MediaTrack* track(int index) const;
    // The longest end of any track's time range.
    MediaTime duration() const { return duration_; }

private:
    std::filesystem::path path_;
    std::vector<MediaTrack> tracks_;
    MediaTime duration_ = MediaTime::zero();
};

// The displayed size of a picture: the natural size's rectangle through the transform, as positive extents.
Size displaySize(Size natural, const AffineTransform& transform);

}  // namespace tavrin
