#pragma once

#include <filesystem>
#include <optional>
#include <vector>

#include "TavrinCore/Motion/CutoutSpan.h"
#include "TavrinCore/Render/Analyses/PersonSegmenter.h"

namespace tavrin {

// Measures once per camera movie which horizontal band of the frame the person occupies, from 16 frames spread
// over the movie, and keeps the result in the project's cache folder.
namespace CutoutSpanSampler {

inline constexpr int sampleCount = 16;
inline constexpr int maxSide = 512;

// The cached span, else a new measurement (cached, also when no person was found). Never fails: none when the
// movie can't be read, no person was found or the segmentation makes no mattes (then nothing is cached).
std::optional<CutoutSpan> span(const std::filesystem::path& camera, const std::filesystem::path& cacheDir,
                               PersonSegmentation& segmentation = PersonSegmenter::shared());
// The middles of 16 equal slices; 0 alone for a duration that is not positive.
std::vector<double> sampleTimes(double durationMs);
// The span of every sampled frame that shows a person. Throws MediaError when the movie can't be read.
std::vector<CutoutSpan> frameSpans(const std::filesystem::path& camera, PersonSegmentation& segmentation);
// "cutout-span-v2-" + the movie's key + ".json" in the folder.
std::filesystem::path cacheFile(const std::filesystem::path& cacheDir, const std::filesystem::path& camera);

}  // namespace CutoutSpanSampler

}  // namespace tavrin
