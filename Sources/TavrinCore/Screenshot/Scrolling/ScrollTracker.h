#pragma once

#include <optional>

#include <QRect>
#include <QSize>

#include "TavrinCore/Screenshot/Scrolling/ScrollAxis.h"
#include "TavrinCore/Screenshot/Scrolling/ScrollPixels.h"
#include "TavrinCore/Screenshot/Scrolling/ScrollStitcher.h"

namespace tavrin {

// Follows one axis of a scrolling capture: cuts the compared part out of each frame, matches it against the last
// accepted one and hands accepted frames to its stitcher.
class ScrollTracker {
public:
    struct Outcome {
        enum class Kind { matched, missed, unchanged };
        Kind kind = Kind::unchanged;
        // matched: the accepted offset (0 or more).
        int offset = 0;
        // missed: the run of misses has just reached a multiple of 15.
        bool flagged = false;
        bool operator==(const Outcome&) const = default;
    };

    // The trailing part of a frame that is matched and stitched: three quarters of the height for vertical
    // scrolling (the bottom), seven tenths of the width for horizontal (the right), an even number of pixels.
    static QRect comparedRect(QSize frame, ScrollAxis axis);

    // None when the first frame's compared part cannot be made.
    static std::optional<ScrollTracker> start(const QImage& first, ScrollAxis axis);

    // The frame of the whole captured area; an automatic step makes its multiples the expected offsets.
    Outcome feed(const QImage& frame, std::optional<int> step);

    ScrollAxis axis() const { return axis_; }
    int misses() const { return misses_; }
    int detections() const { return detections_; }
    const ScrollStitcher& stitcher() const { return stitcher_; }
    const ScrollFrame& previous() const { return previous_; }
    // False once the stitcher could not grow; the session then ends.
    bool canGrow() const { return canGrow_; }

private:
    ScrollTracker(ScrollAxis axis, ScrollStitcher stitcher, ScrollFrame previous)
        : axis_(axis), stitcher_(std::move(stitcher)), previous_(std::move(previous)) {}

    Outcome missed();

    ScrollAxis axis_;
    ScrollStitcher stitcher_;
    ScrollFrame previous_;
    std::optional<ScrollPixels> lastCompared_;
    std::optional<int> lastOffset_;
    int misses_ = 0;
    int detections_ = 0;
    bool canGrow_ = true;
};

}  // namespace tavrin
