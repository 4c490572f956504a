#include "TavrinCore/QuickAccess/QuickAccessLayout.h"

#include <algorithm>
#include <cmath>

namespace tavrin {

Size QuickAccessLayout::cardSize(Size contentSize, int sizeIndex) {
    const double w = widths[static_cast<std::size_t>(std::clamp(sizeIndex, 0, static_cast<int>(widths.size()) - 1))];
    double h = 0.5625 * w;
    if (contentSize.width > 0 && contentSize.height > 0) {
        h = std::min(1.6 * w, std::max(0.5 * w, w * contentSize.height / contentSize.width));
    }
    return {w, std::round(h)};
}

std::vector<Rect> QuickAccessLayout::frames(const std::vector<Size>& sizes, const Rect& area, bool leftEdge) {
    std::vector<Rect> result;
    result.reserve(sizes.size());
    double y = area.minY() + edgeInset;
    for (const Size& size : sizes) {
        const double x = leftEdge ? area.minX() + edgeInset : area.maxX() - edgeInset - size.width;
        result.emplace_back(x, y, size.width, size.height);
        y += size.height + gap;
    }
    return result;
}

std::vector<QuickAccessPlacement> QuickAccessLayout::placements(const std::vector<Size>& sizes, const Rect& area,
                                                                bool leftEdge) {
    const std::vector<Rect> column = frames(sizes, area, leftEdge);
    if (column.empty()) {
        return {};
    }
    std::size_t shown = 0;
    while (shown < column.size() && column[shown].maxY() <= area.maxY() - edgeInset) {
        ++shown;
    }
    shown = std::max<std::size_t>(shown, 1);

    std::vector<QuickAccessPlacement> result;
    result.reserve(column.size());
    for (std::size_t j = 0; j < shown; ++j) {
        result.push_back({column[j], QuickAccessSlot::column()});
    }
    const Rect& last = column[shown - 1];
    for (std::size_t j = shown; j < column.size(); ++j) {
        const int depth = static_cast<int>(j - shown + 1);
        const int k = std::min(depth, deckEdges);
        const double q = 1 - deckShrink * k;
        const double width = last.width() * q;
        const double height = last.height() * q;
        const Rect frame(last.midX() - width / 2, last.maxY() + deckPeek * k - height, width, height);
        result.push_back({frame, QuickAccessSlot::deck(depth)});
    }
    return result;
}

double QuickAccessLayout::hiddenOffset(const std::vector<QuickAccessPlacement>& placements, const Rect& area) {
    if (placements.empty()) {
        return 0;
    }
    double top = placements.front().frame.maxY();
    for (const QuickAccessPlacement& placement : placements) {
        top = std::max(top, placement.frame.maxY());
    }
    return area.minY() - top;
}

Rect QuickAccessLayout::hiddenTab(const Rect& under, const Rect& area) {
    return Rect(under.midX() - hiddenTabWidth / 2, area.minY() - hiddenTabTuck, hiddenTabWidth,
                hiddenTabPeek + hiddenTabTuck);
}

QuickAccessDragIntent QuickAccessLayout::dragIntent(double dx, double dy) {
    if (std::hypot(dx, dy) <= 6) {
        return QuickAccessDragIntent::undecided;
    }
    if (dy < 0 && -dy > 2 * std::abs(dx)) {
        return QuickAccessDragIntent::hide;
    }
    return QuickAccessDragIntent::dragFile;
}

double QuickAccessLayout::verticalSwipe(double scrollingDeltaY, bool invertedFromDevice) {
    return invertedFromDevice ? -scrollingDeltaY : scrollingDeltaY;
}

}  // namespace tavrin
