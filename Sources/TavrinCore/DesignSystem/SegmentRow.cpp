#include "TavrinCore/DesignSystem/SegmentRow.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace tavrin::SegmentRow {

std::vector<double> widths(std::span<const double> ideals, double total) {
    std::vector<double> result(ideals.begin(), ideals.end());
    if (ideals.empty()) {
        return result;
    }
    const double sum = std::accumulate(ideals.begin(), ideals.end(), 0.0);
    if (!(total > sum)) {
        return result;
    }
    std::vector<double> sorted = result;
    std::sort(sorted.begin(), sorted.end());
    const auto n = sorted.size();
    double share = total / double(n);
    double rest = 0;
    for (auto k = n; k-- > 0;) {
        rest += sorted[k];
        if (sorted[k] > share && k > 0) {
            share = (total - rest) / double(k);
        }
    }
    for (double& width : result) {
        width = std::max(width, share);
    }
    return result;
}

Size sizeThatFits(std::span<const Size> ideals, std::optional<double> proposedWidth) {
    double sum = 0;
    double height = 0;
    for (const Size& ideal : ideals) {
        sum += ideal.width;
        height = std::max(height, ideal.height);
    }
    double width = sum;
    if (proposedWidth && std::isfinite(*proposedWidth)) {
        width = std::max(*proposedWidth, sum);
    }
    return {width, height};
}

std::vector<Rect> place(std::span<const Size> ideals, const Rect& bounds) {
    std::vector<double> idealWidths;
    idealWidths.reserve(ideals.size());
    for (const Size& ideal : ideals) {
        idealWidths.push_back(ideal.width);
    }
    const std::vector<double> w = widths(idealWidths, bounds.width());
    std::vector<Rect> frames;
    frames.reserve(w.size());
    double x = bounds.x();
    for (const double width : w) {
        frames.emplace_back(x, bounds.y(), width, bounds.height());
        x += width;
    }
    return frames;
}

}  // namespace tavrin::SegmentRow
