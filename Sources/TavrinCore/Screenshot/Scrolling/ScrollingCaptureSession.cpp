#include "TavrinCore/Screenshot/Scrolling/ScrollingCaptureSession.h"

namespace tavrin {

namespace {

constexpr int lockingDetections = 2;
constexpr int stillFramesAtTheEnd = 8;
constexpr int sightingsToSettle = 4;

}  // namespace

std::optional<ScrollingCaptureSession> ScrollingCaptureSession::start(const QImage& first,
                                                                      std::optional<ScrollAxis> axis, bool automatic) {
    if (!ScrollPixels::from(first)) {
        return std::nullopt;
    }
    ScrollingCaptureSession session;
    for (const ScrollAxis candidate : ScrollAxes::all) {
        if (axis && *axis != candidate) {
            continue;
        }
        if (auto tracker = ScrollTracker::start(first, candidate)) {
            session.trackers_.push_back(std::move(*tracker));
        }
    }
    if (session.trackers_.empty()) {
        return std::nullopt;
    }
    session.axis_ = axis;
    session.automatic_ = automatic;
    return session;
}

const ScrollTracker& ScrollingCaptureSession::lead() const {
    const ScrollTracker* current = &trackers_.front();
    for (std::size_t i = 1; i < trackers_.size(); ++i) {
        const ScrollTracker& other = trackers_[i];
        if (other.detections() > current->detections() ||
            (other.detections() == current->detections() && current->axis() == ScrollAxis::vertical)) {
            current = &other;
        }
    }
    return *current;
}

bool ScrollingCaptureSession::isLost() const {
    return lead().misses() > 0;
}

QSize ScrollingCaptureSession::size() const {
    return lead().stitcher().size();
}

std::optional<QImage> ScrollingCaptureSession::preview(int across, int along) const {
    return lead().stitcher().preview(across, along);
}

std::optional<QImage> ScrollingCaptureSession::render() const {
    return lead().stitcher().render();
}

void ScrollingCaptureSession::settle(int offset) {
    if (settledStep_) {
        return;
    }
    if (stepCounts_.find(offset) == stepCounts_.end()) {
        stepOrder_.push_back(offset);
    }
    ++stepCounts_[offset];
    int best = stepOrder_.front();
    for (const int step : stepOrder_) {
        if (stepCounts_[step] > stepCounts_[best]) {
            best = step;
        }
    }
    if (stepCounts_[best] > sightingsToSettle) {
        settledStep_ = best;
    }
}

std::vector<ScrollingCaptureSession::Report> ScrollingCaptureSession::feed(const QImage& frame) {
    std::vector<Report> events;
    if (stopped_ || !ScrollPixels::from(frame)) {
        return events;
    }
    const ScrollAxis noted = lead().axis();
    const std::optional<int> step = automatic_ ? settledStep_ : std::nullopt;
    ScrollTracker::Outcome outcome;
    bool cannotGrow = false;
    for (auto& tracker : trackers_) {
        const auto result = tracker.feed(frame, step);
        if (tracker.axis() == noted) {
            outcome = result;
        }
        cannotGrow = cannotGrow || !tracker.canGrow();
    }
    if (!axis_) {
        for (std::size_t i = 0; i < trackers_.size(); ++i) {
            if (trackers_[i].detections() > lockingDetections) {
                axis_ = trackers_[i].axis();
                ScrollTracker kept = std::move(trackers_[i]);
                trackers_.clear();
                trackers_.push_back(std::move(kept));
                events.push_back({Event::axisLocked, axis_});
                break;
            }
        }
    }
    const ScrollTracker& current = lead();
    switch (outcome.kind) {
    case ScrollTracker::Outcome::Kind::unchanged: ++stillFrames_; break;
    case ScrollTracker::Outcome::Kind::missed:
        if (outcome.flagged) {
            events.push_back({Event::lost, std::nullopt});
        }
        break;
    case ScrollTracker::Outcome::Kind::matched:
        if (outcome.offset == 0) {
            ++stillFrames_;
            break;
        }
        if (!moved_) {
            moved_ = true;
            events.push_back({Event::firstMatch, std::nullopt});
        }
        stillFrames_ = 0;
        if (automatic_) {
            settle(outcome.offset);
        } else if (outcome.offset > current.previous().pixels.alongLength(current.axis()) / 2) {
            events.push_back({Event::slowDown, std::nullopt});
        }
        break;
    }
    if (automatic_ && moved_ && stillFrames_ >= stillFramesAtTheEnd && !endReported_) {
        endReported_ = true;
        events.push_back({Event::reachedEnd, std::nullopt});
    }
    const int length = current.stitcher().length();
    if (length >= warningLength && !warned_) {
        warned_ = true;
        events.push_back({Event::tooLong, std::nullopt});
    }
    // A canvas that can no longer grow ends the capture like the length limit, keeping what was stitched.
    if (length >= maxLength || cannotGrow) {
        stopped_ = true;
        events.push_back({Event::limitReached, std::nullopt});
    }
    return events;
}

}  // namespace tavrin
