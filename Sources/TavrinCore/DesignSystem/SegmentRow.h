#pragma once

#include <optional>
#include <span>
#include <vector>

#include "TavrinCore/Foundation/Geometry.h"

namespace tavrin {

// The layout of a segmented picker's segments: they take all the width offered, never less than their ideal
// widths, and extra width raises the narrower segments to one common width.
namespace SegmentRow {

// Widths of the same count and order as the ideals that add up to total; the ideals unchanged when total is
// not above their sum (or not a number).
std::vector<double> widths(std::span<const double> ideals, double total);
// The row's size for the children's ideal sizes: the proposed width when finite and above the sum of the ideal
// widths, else that sum; the tallest ideal height.
Size sizeThatFits(std::span<const Size> ideals, std::optional<double> proposedWidth);
// Each child's frame in the bounds: side by side from the left edge, each as tall as the bounds.
std::vector<Rect> place(std::span<const Size> ideals, const Rect& bounds);

}  // namespace SegmentRow

}  // namespace tavrin
