#pragma once

#include <optional>
#include <span>
#include <vector>

#include "TavrinCore/Foundation/Geometry.h"

namespace tavrin {

// Children at their ideal sizes, left to right, in rows that wrap like words in a paragraph; `spacing` is the
// gap between neighbours in a row and between rows.
namespace FlowRows {

struct Row {
    std::vector<int> indices;
    double width = 0;   // the children's widths plus the gaps between them
    double height = 0;  // the tallest child's height
    bool operator==(const Row&) const = default;
};

// A child that ends exactly at the available width stays on its row; a child wider than it sits alone.
std::vector<Row> arrange(std::span<const Size> ideals, double availableWidth, double spacing);
// The widest row by the rows' heights and the gaps between them; all on one row when the width is open.
Size sizeThatFits(std::span<const Size> ideals, std::optional<double> proposedWidth, double spacing);
// Each child's frame at its ideal size, rows left-aligned from the top-left of the bounds and every child
// centred vertically in its row.
std::vector<Rect> place(std::span<const Size> ideals, const Rect& bounds, double spacing);

}  // namespace FlowRows

}  // namespace tavrin
