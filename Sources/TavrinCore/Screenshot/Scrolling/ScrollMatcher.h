#pragma once

#include <optional>
#include <vector>

#include <QImage>

#include "TavrinCore/Screenshot/Scrolling/ScrollAxis.h"
#include "TavrinCore/Screenshot/Scrolling/ScrollPixels.h"

namespace tavrin {

// How far the content moved along the axis between two consecutive frames: content at along position p + offset
// in the previous frame is at p in the next, so scrolling toward the end of the page gives a positive offset.
namespace ScrollMatcher {

// The registration's guess in whole pixels, with the sideways drift.
struct Estimate {
    int along = 0;
    int across = 0;
    bool operator==(const Estimate&) const = default;
};

// Phase correlation of the leading 85 % of both frames; when its peak is weak or the previous frame's middle band
// of lines is found clearly elsewhere in the next frame, the band decides (with no drift). None only for frames
// of different sizes or without any feature.
std::optional<Estimate> estimate(const QImage& previous, const QImage& next, ScrollAxis axis);

// The accepted offset (0 or more) from candidates around the estimate and the expected offsets, each checked on
// sampled pixels; an exhaustive sampled search when they fail; none when nothing matches unambiguously.
std::optional<int> offset(const ScrollFrame& previous, const ScrollFrame& next, ScrollAxis axis,
                          const std::optional<Estimate>& estimate, const std::vector<int>& expected);

// The exhaustive search alone.
std::optional<int> search(const ScrollPixels& previous, const ScrollPixels& next, ScrollAxis axis);

}  // namespace ScrollMatcher

}  // namespace tavrin
