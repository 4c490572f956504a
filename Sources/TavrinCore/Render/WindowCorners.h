#pragma once

#include <optional>
#include <vector>

#include <QImage>

#include "TavrinCore/Render/GPU/GPURenderer.h"

namespace tavrin {

// Measures the corner radius of a recorded window from its transparent (black) corners.
namespace WindowCorners {

inline constexpr double smoothness = 1;

// The radius in image pixels; none when the picture does not look like a window with rounded corners.
std::optional<double> radius(const GPUImage& image, GPURenderer& renderer);
// The same for a picture in memory.
std::optional<double> radius(const QImage& image);
// At least 2 and fewer than limit rows, a first run of at least 3 and below limit, no run more than one longer
// than the run before it.
bool isCornerShape(const std::vector<int>& runs, int limit);
// The template radius (2, 2.25, ... up to min(tile/2, 2·M)) whose continuous corner matches the profiles best.
std::optional<double> fit(const std::vector<std::vector<int>>& profiles, int tile);

}  // namespace WindowCorners

}  // namespace tavrin
