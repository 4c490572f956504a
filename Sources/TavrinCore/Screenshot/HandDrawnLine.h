#pragma once

#include <cstdint>

#include <QPainterPath>

#include "TavrinCore/Foundation/Geometry.h"

namespace tavrin {

namespace HandDrawnLine {

// A tapering, wobbly line fixed by the seed; a plain round-capped segment when the ends are at most 0.5 apart.
QPainterPath path(Point start, Point end, double thickness, std::uint64_t seed);

}  // namespace HandDrawnLine

}  // namespace tavrin
