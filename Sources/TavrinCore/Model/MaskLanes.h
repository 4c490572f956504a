#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "TavrinCore/Model/SceneMask.h"

namespace tavrin {

// Rows of masks that do not overlap in time: as many lanes as masks overlap at one moment, and among free
// lanes a mask joins the one whose last box is nearest its own. At most one mask per lane is shown at a time.
namespace MaskLanes {

std::vector<std::vector<SceneMask>> assign(const std::vector<SceneMask>& masks);
// The index of the lane holding the mask with the id.
std::optional<std::size_t> laneOf(std::string_view id, const std::vector<SceneMask>& masks);

}  // namespace MaskLanes

}  // namespace tavrin
