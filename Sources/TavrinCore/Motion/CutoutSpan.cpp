#include "TavrinCore/Motion/CutoutSpan.h"

#include <algorithm>

namespace tavrin {

Rect CutoutSpan::placing(const Rect& rect, double contentAspect, const Rect& bounds, double x01) const {
    const double contentWidth = std::max(rect.width(), rect.height() * contentAspect);
    const double contentMinX = rect.midX() - 0.5 * contentWidth;
    const double lo = std::max(rect.minX(), contentMinX + minX01 * contentWidth);
    const double hi = std::min(rect.maxX(), contentMinX + maxX01 * contentWidth);
    if (!(hi > lo)) {
        return rect;
    }
    const double dx = bounds.minX() + x01 * (bounds.width() - (hi - lo)) - lo;
    return Rect(rect.origin.x + dx, rect.origin.y, rect.size.width, rect.size.height);
}

std::optional<CutoutSpan> CutoutSpan::frameSpan(std::span<const std::uint8_t> mask, int width, int height) {
    if (width <= 0 || height <= 0 || mask.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
        return std::nullopt;
    }
    const double threshold = static_cast<double>(height) * 0.04 * 255;
    int first = -1;
    int last = -1;
    for (int x = 0; x < width; ++x) {
        std::uint64_t sum = 0;
        for (int y = 0; y < height; ++y) {
            sum += mask[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
        }
        if (static_cast<double>(sum) >= threshold) {
            if (first < 0) {
                first = x;
            }
            last = x;
        }
    }
    if (first < 0) {
        return std::nullopt;
    }
    return CutoutSpan{static_cast<double>(first) / width, static_cast<double>(last + 1) / width};
}

std::optional<CutoutSpan> CutoutSpan::combined(const std::vector<CutoutSpan>& spans) {
    if (spans.empty()) {
        return std::nullopt;
    }
    std::vector<double> mins;
    std::vector<double> maxes;
    for (const CutoutSpan& span : spans) {
        mins.push_back(span.minX01);
        maxes.push_back(span.maxX01);
    }
    std::sort(mins.begin(), mins.end());
    std::sort(maxes.begin(), maxes.end());
    const std::size_t n = spans.size();
    const double lo = mins[(n - 1) / 2];
    const double hi = maxes[n / 2];
    if (!(hi > lo)) {
        return std::nullopt;
    }
    return CutoutSpan{lo, hi};
}

}  // namespace tavrin
