#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include <QPainterPath>

#include "TavrinCore/Foundation/Geometry.h"

namespace tavrin {

// The sketchy, tapering arrow whose wobble is fixed by the object's seed.
namespace HandDrawnArrow {

using Randoms = std::array<double, 100>;

// The taper modes 0, 1 and 2; a stroke takes mode floor(r[18] × 2.98).
enum class Ease { bothEnds = 0, thinning = 1, pinched = 2 };
inline constexpr std::array<Ease, 3> easeModes{Ease::bothEnds, Ease::thinning, Ease::pinched};
Ease easeMode(const Randoms& r);
double ease(Ease mode, double fraction);

// 100 numbers in [0, 1) from SplitMix64 started at the seed.
Randoms randoms(std::uint64_t seed);
double width(double thickness, double length);
double headLength(double width, double length);
std::vector<Point> straightShaft(Point from, Point to, double width, const Randoms& r);
std::vector<Point> headPoints(Point tip, Point back, double length, double width, bool narrow, const Randoms& r);
QPainterPath tapered(const std::vector<Point>& points, double width, Ease mode);
// Empty when the ends are at most 0.5 apart.
QPainterPath path(Point start, Point end, std::optional<Point> controlPoint, double thickness, std::uint64_t seed);

}  // namespace HandDrawnArrow

}  // namespace tavrin
