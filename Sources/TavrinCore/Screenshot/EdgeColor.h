#pragma once

#include <optional>

#include <QImage>

#include "TavrinCore/Foundation/Geometry.h"
#include "TavrinCore/Screenshot/ShotColor.h"

namespace tavrin {

namespace EdgeColor {

// The average colour of the most common 15-bit colour bucket on the region's border, when that bucket holds at
// least half of all border pixels; only opaque pixels are counted.
std::optional<ShotColor> dominant(const QImage& image, const Rect& crop, double scale);

}  // namespace EdgeColor

}  // namespace tavrin
