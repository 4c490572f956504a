#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "TavrinCore/Foundation/AffineTransform.h"
#include "TavrinCore/Render/Analyses/BackgroundTask.h"
#include "TavrinCore/Render/Analyses/FaceCascade.h"
#include "TavrinCore/Render/Analyses/FaceTrackPath.h"

namespace tavrin {

// Measures where the face is in a camera movie, about five times a second, keeps the samples in the project's
// cache folder and builds the face path from them.
namespace FaceTrackSampler {

inline constexpr double sampleStepMs = 200;

// The face path of the movie; none when it can't be read or never shows a stable face. Never fails. Overlapping
// calls for one movie share one analysis.
std::optional<FaceTrackPath> path(const std::filesystem::path& camera, const std::filesystem::path& cacheDir);
// The samples, from the cache or a new analysis (cached only when the whole movie was read); none when the movie
// can't be read.
std::optional<std::vector<FaceSample>> samples(const std::filesystem::path& camera,
                                               const std::filesystem::path& cacheDir);
// Reads the whole movie and detects faces on the first frame at or after each step. Throws MediaError, or
// CancellationError when a stop is requested; `complete` tells whether the movie was read to its end.
std::vector<FaceSample> frameSamples(const std::filesystem::path& camera, std::stop_token stop = {},
                                     bool* complete = nullptr);
// "face-track-v2-" + the movie's key + ".json" in the folder.
std::filesystem::path cacheFile(const std::filesystem::path& cacheDir, const std::filesystem::path& camera);

// The image orientation of a track's transform: right, down, left or up by its rounded a and b.
int orientation(const AffineTransform& transform);
// The centre, y from the top, of the largest face held with confidence ≥ 0.5 (the earlier of equal ones).
std::optional<Point> largestFaceCenter(const std::vector<DetectedFace>& faces);

}  // namespace FaceTrackSampler

// One analysis per cache file across the process: callers that come while it runs wait for the same result.
class FaceTrackWork {
public:
    using Samples = std::optional<std::vector<FaceSample>>;

    static FaceTrackWork& shared();

    // The running work's result for the key, else the result of `work` started now.
    Samples samples(const std::string& key, std::function<Samples()> work);

private:
    std::mutex lock_;
    std::map<std::string, BackgroundTask<Samples>> running_;
};

}  // namespace tavrin
