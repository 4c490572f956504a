#include "TavrinCore/Screenshot/Scrolling/ScrollTracker.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "TavrinCore/Screenshot/Scrolling/ScrollMatcher.h"

namespace tavrin {

namespace {

constexpr int missesBetweenReports = 15;

}  // namespace

QRect ScrollTracker::comparedRect(QSize frame, ScrollAxis axis) {
    const bool vertical = axis == ScrollAxis::vertical;
    const int along = vertical ? frame.height() : frame.width();
    int kept = static_cast<int>(std::round(along * (vertical ? 0.75 : 0.7)));
    if (kept % 2 != 0) {
        ++kept;
    }
    kept = std::min(kept, along);
    if (vertical) {
        return {0, frame.height() - kept, frame.width(), kept};
    }
    return {frame.width() - kept, 0, kept, frame.height()};
}

std::optional<ScrollTracker> ScrollTracker::start(const QImage& first, ScrollAxis axis) {
    const QRect region = comparedRect(first.size(), axis);
    if (region.isEmpty()) {
        return std::nullopt;
    }
    auto compared = ScrollFrame::from(first.copy(region));
    if (!compared) {
        return std::nullopt;
    }
    ScrollStitcher stitcher(first, region, axis);
    if (!stitcher.isValid()) {
        return std::nullopt;
    }
    return ScrollTracker(axis, std::move(stitcher), std::move(*compared));
}

ScrollTracker::Outcome ScrollTracker::missed() {
    ++misses_;
    return {Outcome::Kind::missed, 0, misses_ % missesBetweenReports == 0};
}

ScrollTracker::Outcome ScrollTracker::feed(const QImage& frame, std::optional<int> step) {
    auto next = ScrollFrame::from(frame.copy(comparedRect(frame.size(), axis_)));
    if (!next || next->pixels.width != previous_.pixels.width || next->pixels.height != previous_.pixels.height) {
        return missed();
    }
    if (lastCompared_ && *lastCompared_ == next->pixels) {
        if (misses_ == 0) {
            return {Outcome::Kind::unchanged, 0, false};
        }
        return missed();
    }
    lastCompared_ = next->pixels;
    const auto estimate = ScrollMatcher::estimate(previous_.image, next->image, axis_);
    if (estimate && estimate->along > 0 && estimate->across == 0) {
        ++detections_;
    }
    const int along = previous_.pixels.alongLength(axis_);
    std::vector<int> expected;
    if (step) {
        const int n = std::max(1, (along * 4 / 5) / std::max(1, *step));
        for (int i = 1; i <= n; ++i) {
            expected.push_back(i * *step);
        }
    } else if (lastOffset_) {
        expected.push_back(*lastOffset_);
    }
    const auto offset = ScrollMatcher::offset(previous_, *next, axis_, estimate, expected);
    if (!offset) {
        return missed();
    }
    if (lastOffset_ && along > 0 && double(std::abs(*lastOffset_ - *offset)) / double(along) > 0.5) {
        return missed();
    }
    if (!stitcher_.append(*next, previous_, *offset)) {
        canGrow_ = false;
        return missed();
    }
    lastOffset_ = *offset;
    misses_ = 0;
    previous_ = std::move(*next);
    return {Outcome::Kind::matched, *offset, false};
}

}  // namespace tavrin
