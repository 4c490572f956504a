#pragma once

#include <map>
#include <optional>
#include <vector>

#include <QImage>

#include "TavrinCore/Screenshot/Scrolling/ScrollAxis.h"
#include "TavrinCore/Screenshot/Scrolling/ScrollTracker.h"

namespace tavrin {

// Turns the frames of one screen area into one stitched image and says what is happening. Without a given axis
// it runs a tracker per axis and keeps the first whose frames show clean movement along its axis three times.
// Not thread-safe: one task feeds, previews and renders a session.
class ScrollingCaptureSession {
public:
    enum class Event { axisLocked, firstMatch, slowDown, lost, tooLong, limitReached, reachedEnd };
    struct Report {
        Event event;
        // axisLocked: the axis.
        std::optional<ScrollAxis> axis;
        bool operator==(const Report&) const = default;
    };

    static constexpr int warningLength = 20001;
    static constexpr int maxLength = 50000;

    // None when nothing can be tracked in the first frame.
    static std::optional<ScrollingCaptureSession> start(const QImage& first, std::optional<ScrollAxis> axis,
                                                        bool automatic);

    // The events of this frame, in order; none once stopped.
    std::vector<Report> feed(const QImage& frame);

    std::optional<ScrollAxis> axis() const { return axis_; }
    bool automatic() const { return automatic_; }
    bool hasMoved() const { return moved_; }
    std::optional<int> autoStep() const { return settledStep_; }
    bool isLost() const;
    QSize size() const;
    std::optional<QImage> preview(int across, int along) const;
    std::optional<QImage> render() const;

private:
    ScrollingCaptureSession() = default;

    const ScrollTracker& lead() const;
    void settle(int offset);

    std::optional<ScrollAxis> axis_;
    bool automatic_ = false;
    std::vector<ScrollTracker> trackers_;
    bool warned_ = false;
    bool stopped_ = false;
    bool moved_ = false;
    std::map<int, int> stepCounts_;
    std::vector<int> stepOrder_;
    std::optional<int> settledStep_;
    int stillFrames_ = 0;
    bool endReported_ = false;
};

}  // namespace tavrin
