#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "TavrinCore/Model/BackgroundConfig.h"
#include "TavrinCore/Screenshot/ShotBackground.h"

namespace tavrin {

// Gradient backgrounds of screenshots: an image background whose id spells out its stops
// ("gradient:#ff5e1f@0.0,#8158f6@1.0"), drawn along the built-in project gradient's direction.
namespace ShotGradient {

// The built-in project configuration's background gradient, whole.
const GradientConfig& geometry();
GradientConfig config(const std::vector<GradientStop>& stops);
std::string id(const std::vector<GradientStop>& stops);
// The stops an id names; none unless it starts with "gradient:" and names at least two readable stops.
std::optional<std::vector<GradientStop>> stops(std::string_view id);
ShotBackground background(const std::vector<GradientStop>& stops);

}  // namespace ShotGradient

}  // namespace tavrin
