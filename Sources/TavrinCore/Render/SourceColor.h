#pragma once

#include <optional>
#include <string_view>

#include "TavrinCore/Render/GPU/GPUImage.h"

namespace tavrin {

struct RecordingMetadata;

// The colour space in which a recording's frames are to be read.
namespace SourceColor {

enum class Space { sRGB, displayP3 };

// What the recording engine writes as the colour space of a new recording's display session.
inline constexpr std::string_view recorded = "sRGB";

// Display P3 for the program's own display recordings made before the colour space was recorded; none (the
// frames' own tagging holds) otherwise.
std::optional<Space> space(const RecordingMetadata& metadata);
// The frame (linear sRGB as uploaded) reinterpreted in the space: a frame whose values are Display P3 is mapped
// onto sRGB primaries. The frame itself for sRGB or none.
GPUImage image(const GPUImage& frame, std::optional<Space> space);

}  // namespace SourceColor

}  // namespace tavrin
