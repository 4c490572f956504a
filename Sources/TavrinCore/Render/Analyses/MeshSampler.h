#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "TavrinCore/Foundation/TavrinError.h"
#include "TavrinCore/Render/Mesh/MeshSamples.h"

namespace tavrin {

// Samples small frames of a source for the mesh background's colours; a video's samples are kept in the
// project's cache folder.
namespace MeshSampler {

// No video track, no frame, or an image that can't be read.
class NoFramesError : public TavrinError {
public:
    NoFramesError() : TavrinError("The source has no frames to sample") {}
};

inline constexpr int maxSide = 32;

// The cached samples of the video, else new ones (cached when the whole movie was read). Throws NoFramesError,
// or MediaError when the file can't be opened.
MeshSamples samples(const std::filesystem::path& video, const std::filesystem::path& cacheDir);
// Samples without the cache.
MeshSamples sampleVideo(const std::filesystem::path& video, bool* complete = nullptr);
// One frame at time 0. Throws NoFramesError.
MeshSamples samplesOfImage(const std::filesystem::path& image);

// Every max(250, D / 1799) ms from 0 to D inclusive, D being the duration less one frame; 0 alone for D ≤ 0.
std::vector<double> sampleTimes(double durationMs, double framesPerSecond);
// "mesh-samples-" + the file's key + ".json" in the folder.
std::filesystem::path cacheFile(const std::filesystem::path& cacheDir, const std::filesystem::path& video);

}  // namespace MeshSampler

}  // namespace tavrin
