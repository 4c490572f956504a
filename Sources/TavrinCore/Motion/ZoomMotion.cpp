#include "TavrinCore/Motion/ZoomMotion.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "TavrinCore/Model/SceneLayout.h"
#include "TavrinCore/Motion/MotionEvents.h"

namespace tavrin {

namespace {

// Events closer than this to the last kept one add nothing to the focus.
constexpr double thinDistance = 10;
// A zoom without events of its own may take a click this soon after its start as its focus.
constexpr double clickAfterStartMs = 500;

bool byStart(const ZoomRange& a, const ZoomRange& b) {
    return MotionEvents::timeKey(a.sourceStartMs) < MotionEvents::timeKey(b.sourceStartMs);
}

}  // namespace

ZoomMotion::ZoomMotion(Inputs inputs) : inp_(std::move(inputs)) {
    skippedEvents_ = MotionEvents::keepFiniteInTimeOrder(inp_.events);

    std::vector<ZoomRange> sorted = inp_.zooms;
    std::stable_sort(sorted.begin(), sorted.end(), byStart);
    for (const ZoomRange& zoom : sorted) {
        if (zoom.isDisabled) {
            continue;
        }
        enabled_.push_back(zoom);
        (zoom.isLoupe() ? loupeZooms_ : screenZooms_).push_back(zoom);
    }
    leadInMs_ = inp_.startAnimationEarly ? startEarlyLeadInMs : 0;

    std::vector<FocusEvent> events = inp_.events;
    if (inp_.removeShakeThreshold != 0) {
        MotionEvents::eraseShake(events, inp_.removeShakeThreshold);
    }
    const double start = inp_.timeline.sourceTimeAtOutput(0);
    const double end = inp_.timeline.sourceTimeAtOutput(std::max(inp_.timeline.durationMs(), 0.0));
    if (MotionEvents::keepPlayed(events, start, end)) {
        playbackEvents_ = std::move(events);
        playbackEvents_.front().t = start;
        FocusEvent copy = playbackEvents_.front();
        copy.t = playbackEvents_.back().t + 1;
        playbackEvents_.push_back(std::move(copy));
    }
    thinned_ = ZoomFocus::thin(playbackEvents_, thinDistance);
    for (const FocusEvent& event : playbackEvents_) {
        if (MotionEvents::isClick(event)) {
            clicks_.push_back(event);
        }
    }
    restingGroups_ = ZoomFocus::groups(playbackEvents_, {std::min(inp_.stage.width(), inp_.sourceSize.width) * 0.5,
                                                         std::min(inp_.stage.height(), inp_.sourceSize.height) * 0.5});
    for (const ZoomRange& zoom : enabled_) {
        if (!zoom.isManual()) {
            zoomGroups_.insert_or_assign(zoom.id, groupsFor(zoom));
        }
    }

    allIndex_ = indexOf(inp_.zooms);
    screenIndex_ = indexOf(screenZooms_);
    loupeIndex_ = indexOf(loupeZooms_);
    std::vector<RangeIndex::Range> instant;
    for (const ZoomRange& zoom : enabled_) {
        if (zoom.hasInstantAnimation) {
            instant.push_back({zoom.sourceStartMs, zoom.sourceEndMs + 50});
        }
    }
    instantIndex_ = RangeIndex(instant, RangeIndex::Ends::closed);
    byEnd_.resize(inp_.zooms.size());
    std::iota(byEnd_.begin(), byEnd_.end(), 0);
    byStart_ = byEnd_;
    const auto& zooms = inp_.zooms;
    std::stable_sort(byEnd_.begin(), byEnd_.end(), [&zooms](std::size_t a, std::size_t b) {
        return MotionEvents::timeKey(zooms[a].sourceEndMs) < MotionEvents::timeKey(zooms[b].sourceEndMs);
    });
    std::stable_sort(byStart_.begin(), byStart_.end(), [&zooms](std::size_t a, std::size_t b) {
        return MotionEvents::timeKey(zooms[a].sourceStartMs) < MotionEvents::timeKey(zooms[b].sourceStartMs);
    });

    buildFrames();
}

RangeIndex ZoomMotion::indexOf(std::span<const ZoomRange> zooms) {
    std::vector<RangeIndex::Range> ranges;
    ranges.reserve(zooms.size());
    for (const ZoomRange& zoom : zooms) {
        ranges.push_back({zoom.sourceStartMs, zoom.sourceEndMs});
    }
    return RangeIndex(ranges, RangeIndex::Ends::closed);
}

std::vector<FocusGroup> ZoomMotion::groupsFor(const ZoomRange& zoom) const {
    auto byTime = [](const FocusEvent& event, double t) { return event.t < t; };
    const auto from = std::lower_bound(thinned_.begin(), thinned_.end(), zoom.sourceStartMs, byTime);
    const auto to = std::upper_bound(thinned_.begin(), thinned_.end(), zoom.sourceEndMs,
                                     [](double t, const FocusEvent& event) { return t < event.t; });
    std::vector<FocusEvent> inside;
    if (from < to) {
        inside.assign(from, to);
        if (inside.front().t == zoom.sourceStartMs) {
            FocusEvent before = inside.front();
            before.t = zoom.sourceStartMs - 1;
            inside.insert(inside.begin(), std::move(before));
        }
    } else {
        const auto click = MotionEvents::firstFrom<FocusEvent>(clicks_, zoom.sourceStartMs);
        if (inp_.mouseSpringEnabled && click && clicks_[*click].t - zoom.sourceStartMs <= clickAfterStartMs) {
            inside.push_back(clicks_[*click]);
        } else if (const auto stand = MotionEvents::inEffectOrFirst<FocusEvent>(playbackEvents_, zoom.sourceStartMs)) {
            inside.push_back(playbackEvents_[*stand]);
        }
    }
    return ZoomFocus::groups(inside, {std::min(inp_.stage.width() / zoom.zoom, inp_.sourceSize.width) * 0.5,
                                      std::min(inp_.stage.height() / zoom.zoom, inp_.sourceSize.height) * 0.5});
}

const std::vector<FocusGroup>* ZoomMotion::groupsOf(const ZoomRange& zoom) const {
    const auto found = zoomGroups_.find(zoom.id);
    return found == zoomGroups_.end() ? nullptr : &found->second;
}

namespace {

constexpr auto groupStart = [](const FocusGroup& group) { return group.events.front().t; };

}  // namespace

std::optional<Point> ZoomMotion::point(const ZoomRange& zoom, double sourceMs) const {
    if (zoom.isManual()) {
        return Point{zoom.manualTargetPoint.x, zoom.manualTargetPoint.y};
    }
    const std::vector<FocusGroup>* groups = groupsOf(zoom);
    if (groups == nullptr || groups->empty()) {
        return std::nullopt;
    }
    const std::size_t at =
        MotionEvents::inEffectAtBy<FocusGroup>(*groups, sourceMs, groupStart).value_or(0);
    const Point center = (*groups)[at].center();
    return Point{center.x / inp_.sourceSize.width, center.y / inp_.sourceSize.height};
}

std::optional<Point> ZoomMotion::movesGroupCenter01(double sourceMs) const {
    const auto at = MotionEvents::inEffectAtBy<FocusGroup>(restingGroups_, sourceMs, groupStart);
    if (!at) {
        return std::nullopt;
    }
    const Point center = restingGroups_[*at].center();
    return Point{center.x / inp_.sourceSize.width, center.y / inp_.sourceSize.height};
}

ZoomMotion::LayoutProbe ZoomMotion::layoutAt(double sourceMs, bool zoomed) const {
    if (inp_.layoutAt) {
        return inp_.layoutAt(sourceMs, zoomed);
    }
    return {inp_.stage, inp_.stage, std::nullopt};
}

const ZoomRange* ZoomMotion::containing(std::span<const ZoomRange> zooms, double sourceMs) {
    const auto found = std::find_if(zooms.begin(), zooms.end(), [sourceMs](const ZoomRange& zoom) {
        return zoom.sourceStartMs <= sourceMs && sourceMs <= zoom.sourceEndMs;
    });
    return found == zooms.end() ? nullptr : &*found;
}

const ZoomRange* ZoomMotion::holding(std::span<const ZoomRange> zooms, const RangeIndex& index, double sourceMs) {
    const auto at = index.firstContaining(sourceMs);
    return at ? &zooms[*at] : nullptr;
}

const ZoomRange* ZoomMotion::upcoming(std::span<const ZoomRange> zooms, double sourceMs) const {
    if (!(leadInMs_ > 0)) {
        return nullptr;
    }
    if (const ZoomRange* current = holding(inp_.zooms, allIndex_, sourceMs);
        current != nullptr && !current->isDisabled) {
        return nullptr;
    }
    const auto next = std::lower_bound(zooms.begin(), zooms.end(), sourceMs,
                                       [](const ZoomRange& zoom, double t) { return zoom.sourceStartMs < t; });
    if (next == zooms.end() || next->hasInstantAnimation || !(sourceMs >= next->sourceStartMs - leadInMs_)) {
        return nullptr;
    }
    return &*next;
}

std::optional<std::size_t> ZoomMotion::lastEndedBefore(double sourceMs) const {
    const auto& zooms = inp_.zooms;
    auto endBefore = [&zooms](std::size_t i, double t) { return MotionEvents::timeKey(zooms[i].sourceEndMs) < t; };
    const auto after = std::lower_bound(byEnd_.begin(), byEnd_.end(), sourceMs, endBefore);
    if (after == byEnd_.begin()) {
        return std::nullopt;
    }
    const double end = zooms[*(after - 1)].sourceEndMs;
    return *std::lower_bound(byEnd_.begin(), after, end, endBefore);
}

std::optional<std::size_t> ZoomMotion::firstStartingAfter(double sourceMs) const {
    const auto& zooms = inp_.zooms;
    const auto after = std::upper_bound(byStart_.begin(), byStart_.end(), sourceMs, [&zooms](double t, std::size_t i) {
        return t < MotionEvents::timeKey(zooms[i].sourceStartMs);
    });
    if (after == byStart_.end()) {
        return std::nullopt;
    }
    return *after;
}

const ZoomRange* ZoomMotion::screenMovingRange(double sourceMs) const {
    if (const ZoomRange* zoom = holding(screenZooms_, screenIndex_, sourceMs)) {
        return zoom;
    }
    if (const ZoomRange* zoom = upcoming(screenZooms_, sourceMs)) {
        return zoom;
    }
    if (!inp_.layoutRangeAt) {
        return nullptr;
    }
    const auto span = inp_.layoutRangeAt(sourceMs);
    if (!span || span->type != SceneLayout::fullscreenCameraType) {
        return nullptr;
    }
    // The screen stays on the last zoom while the camera fills the frame, and falls back to the unzoomed
    // view in the last 15 % of the camera span.
    const auto last = lastEndedBefore(sourceMs);
    if (!last) {
        return nullptr;
    }
    const ZoomRange& zoom = inp_.zooms[*last];
    if (zoom.isLoupe() || zoom.sourceEndMs < span->start || !(sourceMs < span->start + 0.85 * (span->end - span->start))) {
        return nullptr;
    }
    return &zoom;
}

}  // namespace tavrin
