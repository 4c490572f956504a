#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "TavrinCore/Foundation/Geometry.h"
#include "TavrinCore/Model/BackgroundConfig.h"
#include "TavrinCore/Screenshot/ShotBackground.h"
#include "TavrinCore/Screenshot/ShotDocument.h"
#include "TavrinCore/Screenshot/ShotPackage.h"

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
// The gradient drawn into an opaque picture of the aspect's proportions, its longer side 1024 pixels, as the
// bytes of an LZW-compressed TIFF file; none when it cannot be made.
std::optional<std::string> tiff(const std::vector<GradientStop>& stops, Size aspect);
// The document with its gradient background rendered into a file of the package and referred to, so that the
// package holds the background as pixels. Unchanged for any other background or one that has its file already.
// Does not write the document. Throws ShotPackageError when the file cannot be written.
ShotDocument materialized(const ShotDocument& document, Size documentSize, const ShotPackage& package);

}  // namespace ShotGradient

}  // namespace tavrin
