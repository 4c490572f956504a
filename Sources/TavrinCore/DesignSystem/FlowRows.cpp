#include "TavrinCore/DesignSystem/FlowRows.h"

#include <algorithm>
#include <limits>

namespace tavrin::FlowRows {

std::vector<Row> arrange(std::span<const Size> ideals, double availableWidth, double spacing) {
    std::vector<Row> rows(1);
    for (std::size_t i = 0; i < ideals.size(); ++i) {
        const Size& size = ideals[i];
        if (!rows.back().indices.empty() && rows.back().width + spacing + size.width > availableWidth) {
            rows.emplace_back();
        }
        Row& row = rows.back();
        row.width += size.width + (row.indices.empty() ? 0 : spacing);
        row.height = std::max(row.height, size.height);
        row.indices.push_back(int(i));
    }
    if (rows.front().indices.empty()) {
        rows.clear();
    }
    return rows;
}

Size sizeThatFits(std::span<const Size> ideals, std::optional<double> proposedWidth, double spacing) {
    const auto rows =
        arrange(ideals, proposedWidth.value_or(std::numeric_limits<double>::infinity()), spacing);
    Size size;
    for (const Row& row : rows) {
        size.width = std::max(size.width, row.width);
        size.height += row.height;
    }
    if (!rows.empty()) {
        size.height += spacing * double(rows.size() - 1);
    }
    return size;
}

std::vector<Rect> place(std::span<const Size> ideals, const Rect& bounds, double spacing) {
    std::vector<Rect> frames(ideals.size());
    double y = bounds.y();
    for (const Row& row : arrange(ideals, bounds.width(), spacing)) {
        double x = bounds.x();
        for (const int i : row.indices) {
            const Size& size = ideals[std::size_t(i)];
            frames[std::size_t(i)] = Rect(x, y + (row.height - size.height) * 0.5, size.width, size.height);
            x += size.width + spacing;
        }
        y += row.height + spacing;
    }
    return frames;
}

}  // namespace tavrin::FlowRows
