#include "TavrinCore/Model/TrackRanges.h"

#include <cmath>
#include <limits>

namespace tavrin {

namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();
// Proposed edges closer than this to the current ones count as unchanged.
constexpr double edgeToleranceMs = 0.01;

// The span of a time: its clip's, else the host's; without spans the whole axis from 0.
ClosedRange spanOf(double timeMs, const SourceSpans* spans) {
    return spans != nullptr ? spans->spanContaining(timeMs) : ClosedRange{0, infinity};
}

bool hasClips(const SourceSpans* spans) { return spans != nullptr && !spans->sources.empty(); }

// The source time `distance` of output away from a source time, or that many source milliseconds when it is
// not played.
double sourceTimeAway(double sourceMs, double distance, const TimelineMap& map) {
    const auto output = map.outputTimeAtSource(sourceMs);
    return output ? map.sourceTimeAtOutput(*output + distance) : sourceMs + distance;
}

}  // namespace

std::optional<ClosedRange> TrackRanges::freeRangeStartingAt(double startMs, double lengthMs, const TrackIndex& items,
                                                            double durationMs, const SourceSpans* spans) const {
    if (items.anyContains(startMs)) {
        return std::nullopt;
    }
    const auto next = items.next(startMs);
    const double limit = next ? items.start(*next) : durationMs;
    const double end = std::min({startMs + lengthMs, limit, spanOf(startMs, spans).upperBound});
    if (end - startMs < minDurationMs) {
        return std::nullopt;
    }
    return ClosedRange{startMs, end};
}

std::optional<ClosedRange> TrackRanges::freeRangeAt(double timeMs, double lengthMs, const TrackIndex& items,
                                                    double durationMs, const SourceSpans* spans) const {
    if (items.anyContains(timeMs)) {
        return std::nullopt;
    }
    const ClosedRange span = spanOf(timeMs, spans);
    const auto previous = items.previous(timeMs);
    const auto next = items.next(timeMs);
    const double lower = std::max(previous ? items.end(*previous) : 0.0, span.lowerBound);
    const double upper = std::min(span.upperBound, next ? items.start(*next) : durationMs);
    if (upper - lower < minDurationMs) {
        return std::nullopt;
    }
    const double end = std::min(timeMs + lengthMs, upper);
    return ClosedRange{std::max(lower, end - lengthMs), end};
}

std::optional<ClosedRange> TrackRanges::insertableRange(ClosedRange wanted, std::optional<ClosedRange> anchor,
                                                        const TrackIndex& items, const TimelineMap& map,
                                                        double durationMs, const SourceSpans* spans) const {
    const double time = anchor ? anchor->lowerBound : wanted.lowerBound;
    if (items.anyContains(time)) {
        return std::nullopt;
    }
    const auto previous = items.previous(time);
    const auto next = items.next(time);
    double lo = previous ? items.end(*previous) : map.sourceTimeAtOutput(0);
    double hi = next ? items.start(*next) : durationMs;
    bool cut = wanted.upperBound > hi;
    if (hasClips(spans)) {
        const ClosedRange clip = clipContaining(time, map, *spans);
        lo = std::max(lo, clip.lowerBound);
        hi = std::min(clip.upperBound, hi);
        if (!clip.contains(wanted.lowerBound)) {
            wanted.lowerBound = lo;
        }
        if (!clip.contains(wanted.upperBound)) {
            wanted.upperBound = hi;
            cut = true;
        }
    }
    const double room = map.playbackDurationMs(lo, hi);
    if (room < minDurationMs) {
        return std::nullopt;
    }
    ClosedRange answer;
    if (anchor) {
        answer = {std::max(wanted.lowerBound, lo), std::min(hi, wanted.upperBound)};
    } else if (room < initDurationMs) {
        answer = {lo, hi};
    } else if (!cut) {
        answer = wanted;
    } else {
        answer = {std::max(sourceTimeAway(hi, -initDurationMs, map), lo), hi};
    }
    if (!(answer.lowerBound < answer.upperBound) ||
        map.playbackDurationMs(answer.lowerBound, answer.upperBound) < minDurationMs) {
        return std::nullopt;
    }
    return answer;
}

std::optional<TrackRanges::Limits> TrackRanges::limitsAt(std::size_t position, const TrackIndex& items,
                                                         const TimelineMap& map, double durationMs,
                                                         const SourceSpans* spans) const {
    if (position >= items.size()) {
        return std::nullopt;
    }
    const std::size_t rank = items.rankOf(position);
    Limits limits{
        rank == 0 || allowsOverlap ? map.sourceTimeAtOutput(0) : items.end(items.positionAtRank(rank - 1)),
        rank + 1 < items.size() && !allowsOverlap ? items.start(items.positionAtRank(rank + 1)) : durationMs,
    };
    if (hasClips(spans)) {
        const double start = items.start(position);
        const ClosedRange clip = clipContaining(start, map, *spans);
        limits.maxStart = spans->sameSource(limits.maxStart, start) ? std::max(limits.maxStart, clip.lowerBound)
                                                                    : clip.lowerBound;
        limits.minEnd = spans->sameSource(limits.minEnd, start) ? std::min(clip.upperBound, limits.minEnd)
                                                                : clip.upperBound;
    }
    return limits;
}

TrackRanges::ResizableEdges TrackRanges::canResizeAt(std::size_t position, const TrackIndex& items,
                                                     const TimelineMap& map, double durationMs,
                                                     const SourceSpans* spans) const {
    const auto limits = limitsAt(position, items, map, durationMs, spans);
    if (!limits) {
        return {false, false};
    }
    const double start = items.start(position);
    const double end = items.end(position);
    const bool longerThanMinimum = minDurationMs < map.playbackDurationMs(start, end);
    return {
        map.outputTimeAtSource(start).has_value() && (limits->maxStart < start || longerThanMinimum),
        map.outputTimeAtSource(end).has_value() && (end < limits->minEnd || longerThanMinimum),
    };
}

std::optional<ClosedRange> TrackRanges::changedRangeAt(ClosedRange proposed, std::size_t position,
                                                       const TrackIndex& items, const TimelineMap& map,
                                                       double durationMs, const SourceSpans* spans) const {
    const auto limits = limitsAt(position, items, map, durationMs, spans);
    if (!limits) {
        return std::nullopt;
    }
    const double start = items.start(position);
    const double end = items.end(position);
    const double lo = limits->maxStart;
    const double hi = limits->minEnd;
    const bool startKept = std::abs(proposed.lowerBound - start) < edgeToleranceMs;
    const bool endKept = std::abs(proposed.upperBound - end) < edgeToleranceMs;

    ClosedRange answer;
    if (startKept != endKept) {
        // A resize of one edge.
        const ClosedRange clamped{std::max(proposed.lowerBound, lo), std::min(proposed.upperBound, hi)};
        const double length = map.playbackDurationMs(clamped.lowerBound, clamped.upperBound);
        if (length > map.playbackDurationMs(start, end) || length >= minDurationMs) {
            answer = clamped;
        } else if (clamped.lowerBound != start) {
            if (clamped.upperBound != end) {
                return std::nullopt;
            }
            // Too short: the start stops the minimum length before the end, but never moves out past its old place.
            answer = {std::max(sourceTimeAway(clamped.upperBound, -minDurationMs, map), start), clamped.upperBound};
        } else {
            answer = {clamped.lowerBound, std::min(sourceTimeAway(clamped.lowerBound, minDurationMs, map), end)};
        }
    } else {
        // A move: the item keeps its playback length against a neighbour it runs into.
        const double length = map.playbackDurationMs(proposed.lowerBound, proposed.upperBound);
        if (proposed.lowerBound < lo) {
            answer = start <= lo ? ClosedRange{start, end}
                                 : ClosedRange{lo, std::min(hi, sourceTimeAway(lo, length, map))};
        } else if (proposed.upperBound > hi) {
            answer = end >= hi ? ClosedRange{start, end}
                               : ClosedRange{std::max(lo, sourceTimeAway(hi, -length, map)), hi};
        } else {
            answer = proposed;
        }
    }
    if (answer.upperBound < answer.lowerBound) {
        return std::nullopt;
    }
    return answer;
}

ClosedRange TrackRanges::moved(ClosedRange range, double byPlaybackMs, const TimelineMap& map) {
    const auto startOutput = map.outputTimeAtSource(range.lowerBound);
    const auto endOutput = map.outputTimeAtSource(range.upperBound);
    double distance = startOutput ? std::max(byPlaybackMs, -*startOutput) : std::max(byPlaybackMs, 0.0);
    distance = endOutput ? std::min(distance, map.durationMs() - *endOutput) : std::min(distance, 0.0);
    return {sourceTimeAway(range.lowerBound, distance, map), sourceTimeAway(range.upperBound, distance, map)};
}

ClosedRange TrackRanges::resized(ClosedRange range, bool start, double byPlaybackMs, const TimelineMap& map) {
    double& edge = start ? range.lowerBound : range.upperBound;
    edge += map.sourceOffset(edge, byPlaybackMs);
    return range;
}

std::vector<ZoomRange> TrackRanges::zoomsShrunkToPresent(const std::vector<ZoomRange>& zooms,
                                                        const std::vector<Slice>& slices) {
    const TimelineMap map(slices);
    std::vector<ZoomRange> kept;
    for (const ZoomRange& zoom : zooms) {
        if (map.outputTimeAtSource(zoom.sourceStartMs) || map.outputTimeAtSource(zoom.sourceEndMs)) {
            kept.push_back(zoom);
            continue;
        }
        double lowest = infinity;
        double highest = -infinity;
        for (const Slice& slice : slices) {
            if (zoom.sourceEndMs > slice.sourceStartMs && zoom.sourceStartMs < slice.sourceEndMs) {
                lowest = std::min(lowest, slice.sourceStartMs);
                highest = std::max(highest, slice.sourceEndMs);
            }
        }
        if (lowest == infinity) {
            continue;
        }
        ZoomRange shrunk = zoom;
        shrunk.sourceStartMs = std::max(zoom.sourceStartMs, lowest);
        shrunk.sourceEndMs = std::min(zoom.sourceEndMs, highest);
        kept.push_back(std::move(shrunk));
    }
    return kept;
}

ClosedRange TrackRanges::clipContaining(double timeMs, const TimelineMap& map, const SourceSpans& spans) {
    const ClosedRange span = spans.spanContaining(timeMs);
    const auto found = map.sliceIndexAtSource(timeMs);
    if (!found) {
        return span;
    }
    const auto& slices = map.slices();
    std::size_t first = *found;
    std::size_t last = *found;
    while (first > 0 && spans.sameSource(slices[first - 1].sourceStartMs, timeMs)) {
        --first;
    }
    while (last + 1 < slices.size() && spans.sameSource(slices[last + 1].sourceStartMs, timeMs)) {
        ++last;
    }
    ClosedRange clip{std::max(span.lowerBound, slices[first].sourceStartMs),
                     std::min(span.upperBound, slices[last].sourceEndMs)};
    if (clip.lowerBound > clip.upperBound) {
        // The run plays its source out of order: take everything it covers.
        double lowest = infinity;
        double highest = -infinity;
        for (std::size_t i = first; i <= last; ++i) {
            lowest = std::min(lowest, slices[i].sourceStartMs);
            highest = std::max(highest, slices[i].sourceEndMs);
        }
        clip = {std::max(span.lowerBound, lowest), std::min(span.upperBound, highest)};
    }
    return clip;
}

}  // namespace tavrin
