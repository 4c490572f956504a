#include "TavrinCore/Capture/TakeFraming.h"

#include <algorithm>
#include <functional>

#include "TavrinCore/Foundation/ShortID.h"

namespace tavrin {

namespace {

struct TimeSpan {
    double start = 0;
    double end = 0;
};

struct WindowZoom {
    ZoomRange range;
    Rect frame;
    TimeSpan span;
    double level = 1;
};

struct TargetGroup {
    Rect rect;
    TimeSpan span;
};

ZoomRange manualZoom(double level, const Rect& aim, const Rect& crop, TimeSpan span) {
    ZoomRange zoom;
    zoom.id = ShortID::make();
    zoom.zoom = level;
    zoom.type = std::string(ZoomRange::manualType);
    zoom.manualTargetPoint = {(aim.midX() - crop.minX()) / crop.width(), (aim.midY() - crop.minY()) / crop.height()};
    zoom.sourceStartMs = span.start;
    zoom.sourceEndMs = span.end;
    return zoom;
}

bool sameWindow(const Rect& a, const Rect& b) {
    const double tolerance = TakeFraming::sameWindowTolerance;
    return std::abs(a.minX() - b.minX()) <= tolerance && std::abs(a.minY() - b.minY()) <= tolerance &&
           std::abs(a.maxX() - b.maxX()) <= tolerance && std::abs(a.maxY() - b.maxY()) <= tolerance;
}

Rect grown(const Rect& rect, double by) {
    return rect.insetBy(-by, -by);
}

std::vector<ZoomRange> targetZooms(const std::map<std::string, TakeFraming::StepTime>& stepTimes,
                                   const std::map<std::string, Rect>& stepTargets,
                                   const std::vector<std::string>& order, const Rect& crop, double durationMs,
                                   const std::function<double(const Rect&, double)>& floor) {
    std::vector<TargetGroup> groups;
    for (const std::string& id : order) {
        const auto time = stepTimes.find(id);
        const auto target = stepTargets.find(id);
        if (time == stepTimes.end() || target == stepTargets.end()) {
            continue;
        }
        const Rect clipped = target->second.intersection(crop);
        if (clipped.isEmpty()) {
            continue;
        }
        const TimeSpan span{time->second.startMs, time->second.endMs};
        if (!groups.empty()) {
            TargetGroup& last = groups.back();
            const Rect joined = last.rect.unionWith(clipped);
            const Rect padded = grown(joined, TakeFraming::targetPadding);
            if (span.start - last.span.end <= TakeFraming::targetJoinMs && padded.width() <= crop.width() / 2 &&
                padded.height() <= crop.height() / 2) {
                last.rect = joined;
                last.span.end = std::max(last.span.end, span.end);
                continue;
            }
        }
        groups.push_back({clipped, span});
    }

    struct Candidate {
        TargetGroup group;
        double level;
    };
    std::vector<Candidate> candidates;
    for (const TargetGroup& group : groups) {
        const Rect padded = grown(group.rect, TakeFraming::targetPadding);
        double level =
            std::min({crop.width() / padded.width(), crop.height() / padded.height(), TakeFraming::maxTargetZoom});
        level = std::min(std::max(level, floor(group.rect, group.span.start)), TakeFraming::maxZoom);
        if (level >= TakeFraming::minZoom) {
            candidates.push_back({group, level});
        }
    }

    std::vector<ZoomRange> zooms;
    for (std::size_t n = 0; n < candidates.size(); ++n) {
        const Candidate& candidate = candidates[n];
        const double start = std::max(candidate.group.span.start - TakeFraming::targetLeadMs, 0.0);
        double end = std::min(candidate.group.span.end + TakeFraming::targetTailMs, durationMs);
        if (n + 1 < candidates.size()) {
            end = std::min(end, std::max(candidates[n + 1].group.span.start - TakeFraming::targetLeadMs, 0.0));
        }
        if (end - start >= TakeFraming::minTargetZoomMs) {
            zooms.push_back(manualZoom(candidate.level, candidate.group.rect, crop, {start, end}));
        }
    }
    return zooms;
}

// The pieces of a window zoom outside every target zoom, each long enough to keep.
std::vector<ZoomRange> outside(const WindowZoom& zoom, const std::vector<ZoomRange>& targets) {
    std::vector<TimeSpan> spans{zoom.span};
    for (const ZoomRange& target : targets) {
        std::vector<TimeSpan> kept;
        for (const TimeSpan& span : spans) {
            if (span.end > target.sourceStartMs && span.start < target.sourceEndMs) {
                if (span.start < target.sourceStartMs) {
                    kept.push_back({span.start, target.sourceStartMs});
                }
                const double after = std::max(span.start, target.sourceEndMs);
                if (span.end > after) {
                    kept.push_back({after, span.end});
                }
            } else {
                kept.push_back(span);
            }
        }
        spans = std::move(kept);
    }
    std::vector<ZoomRange> pieces;
    for (const TimeSpan& span : spans) {
        if (span.end - span.start < TakeFraming::minWindowPieceMs) {
            continue;
        }
        ZoomRange piece = zoom.range;
        piece.sourceStartMs = span.start;
        piece.sourceEndMs = span.end;
        if (!pieces.empty()) {
            piece.id = ShortID::make();
        }
        pieces.push_back(std::move(piece));
    }
    return pieces;
}

}  // namespace

const std::set<std::string, std::less<>>& TakeFraming::textEntryRoles() {
    static const std::set<std::string, std::less<>> roles{"AXTextField", "AXTextArea", "AXComboBox", "AXSearchField"};
    return roles;
}

std::optional<Rect> TakeFraming::recordingFrame(const Rect& window, const Rect& displayBounds) {
    const Rect shown = window.intersection(displayBounds);
    if (shown.isEmpty()) {
        return std::nullopt;
    }
    return shown.offsetBy(-displayBounds.minX(), -displayBounds.minY());
}

std::optional<std::string> TakeFraming::offDisplayNote(int stepNumber, const Rect& window, const Rect& displayBounds) {
    if (window.isEmpty() || recordingFrame(window, displayBounds)) {
        return std::nullopt;
    }
    return "Step " + std::to_string(stepNumber) + " acted on another display, outside the recording.";
}

std::optional<Rect> TakeFraming::keyboardTarget(StepKind step, const std::optional<FocusedElement>& before,
                                                const std::optional<FocusedElement>& after,
                                                const std::optional<Rect>& window) {
    if (!after || after->frame.width() < 1 || after->frame.height() < 1) {
        return std::nullopt;
    }
    if (window && window->width() > 0 && window->height() > 0 &&
        after->frame.width() * after->frame.height() > maxKeyboardTargetShare * window->width() * window->height()) {
        return std::nullopt;
    }
    switch (step) {
        case StepKind::type:
            return after->frame;
        case StepKind::key:
            if (!textEntryRoles().contains(after->role)) {
                return std::nullopt;
            }
            if (before && before->role == after->role && before->frame == after->frame) {
                return std::nullopt;
            }
            return after->frame;
        case StepKind::other:
            return std::nullopt;
    }
    return std::nullopt;
}

Rect TakeFraming::fitted(const Rect& rect, const Rect& bounds) {
    const double width = std::min(std::max(rect.width(), minCropSide), bounds.width());
    const double height = std::min(std::max(rect.height(), minCropSide), bounds.height());
    double x = rect.midX() - width / 2;
    double y = rect.midY() - height / 2;
    x = std::min(std::max(x, bounds.minX()), bounds.maxX() - width);
    y = std::min(std::max(y, bounds.minY()), bounds.maxY() - height);
    return Rect(x, y, width, height);
}

Rect TakeFraming::cropRect(const Rect& rect, const Rect& bounds) {
    Rect crop = grown(rect, margin).intersection(bounds);
    if (crop.width() / crop.height() < cropAspect) {
        const double width = std::min(crop.height() * cropAspect, bounds.width());
        crop = Rect(crop.midX() - width / 2, crop.y(), width, crop.height());
    } else {
        const double height = std::min(crop.width() / cropAspect, bounds.height());
        crop = Rect(crop.x(), crop.midY() - height / 2, crop.width(), height);
    }
    return fitted(crop, bounds);
}

TakeFraming::Plan TakeFraming::plan(const std::map<std::string, StepTime>& stepTimes,
                                    const std::map<std::string, Rect>& stepFrames,
                                    const std::vector<std::string>& order, Size recordingSize, double durationMs,
                                    const std::optional<std::vector<Rect>>& windows,
                                    const std::map<std::string, Rect>& stepTargets) {
    if (!(recordingSize.width > 0) || !(recordingSize.height > 0)) {
        return {Rect01::full(), {}};
    }
    const Rect recording(0, 0, recordingSize.width, recordingSize.height);
    struct Entry {
        StepTime time;
        Rect frame;
    };
    std::vector<Entry> entries;
    for (const std::string& id : order) {
        const auto time = stepTimes.find(id);
        const auto frame = stepFrames.find(id);
        if (time == stepTimes.end() || frame == stepFrames.end()) {
            continue;
        }
        const Rect clipped = frame->second.intersection(recording);
        if (!clipped.isEmpty()) {
            entries.push_back({time->second, clipped});
        }
    }
    if (entries.empty()) {
        return {Rect01::full(), {}};
    }
    Rect steps = Rect::null();
    for (const Entry& entry : entries) {
        steps = steps.unionWith(entry.frame);
    }

    Rect crop;
    if (windows) {
        Rect all = steps;
        for (const Rect& window : *windows) {
            const Rect clipped = window.intersection(recording);
            if (!clipped.isEmpty()) {
                all = all.unionWith(clipped);
            }
        }
        crop = fitted(all.intersection(recording), recording);
    } else {
        crop = cropRect(steps, recording);
    }

    struct Piece {
        Rect frame;
        double start;
    };
    std::vector<Piece> pieces;
    for (const Entry& entry : entries) {
        if (pieces.empty() || !sameWindow(entry.frame, pieces.back().frame)) {
            pieces.push_back({entry.frame, entry.time.startMs});
        }
    }
    std::vector<WindowZoom> windowZooms;
    for (std::size_t n = 0; n < pieces.size(); ++n) {
        const TimeSpan span{pieces[n].start, n + 1 < pieces.size() ? pieces[n + 1].start : durationMs};
        if (!(span.end > span.start)) {
            continue;
        }
        const double width = pieces[n].frame.width() + 2 * margin;
        const double height = pieces[n].frame.height() + 2 * margin;
        if (!(crop.width() * zoomBelowFill > width && crop.height() * zoomBelowFill > height)) {
            continue;
        }
        const double level = std::min({crop.width() / width, crop.height() / height, maxZoom});
        if (level < minZoom) {
            continue;
        }
        windowZooms.push_back({manualZoom(level, pieces[n].frame, crop, span), pieces[n].frame, span, level});
    }

    const auto floor = [&windowZooms](const Rect& target, double ms) {
        for (const WindowZoom& zoom : windowZooms) {
            if (zoom.span.start <= ms && ms < zoom.span.end &&
                grown(zoom.frame, sameWindowTolerance).contains(target)) {
                return zoom.level;
            }
        }
        return 1.0;
    };
    const std::vector<ZoomRange> targets = targetZooms(stepTimes, stepTargets, order, crop, durationMs, floor);

    Plan plan;
    for (const WindowZoom& zoom : windowZooms) {
        for (ZoomRange& piece : outside(zoom, targets)) {
            plan.zooms.push_back(std::move(piece));
        }
    }
    plan.zooms.insert(plan.zooms.end(), targets.begin(), targets.end());
    std::stable_sort(plan.zooms.begin(), plan.zooms.end(),
                     [](const ZoomRange& a, const ZoomRange& b) { return a.sourceStartMs < b.sourceStartMs; });
    plan.crop = {crop.minX() / recordingSize.width, crop.minY() / recordingSize.height,
                 crop.width() / recordingSize.width, crop.height() / recordingSize.height};
    return plan;
}

}  // namespace tavrin
