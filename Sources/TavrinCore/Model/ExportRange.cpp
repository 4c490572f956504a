#include "TavrinCore/Model/ExportRange.h"

#include <algorithm>
#include <cmath>

#include "TavrinCore/Model/TimelineMap.h"

namespace tavrin {

namespace {

// Edges within this distance of either end of the timeline are stored absent.
constexpr double endSnapMs = 0.5;
// How near the playhead must be to the span for the playback helpers.
constexpr double playbackToleranceMs = 10;

// The output position of a source time that no slice plays.
double cutPosition(double sourceMs, const TimelineMap& map) {
    const auto& slices = map.slices();
    std::optional<std::size_t> before;
    for (std::size_t i = 0; i < slices.size(); ++i) {
        if (slices[i].sourceEndMs < sourceMs && (!before || slices[i].sourceEndMs > slices[*before].sourceEndMs)) {
            before = i;
        }
    }
    if (before) {
        return map.outputEnd(*before);
    }
    std::optional<std::size_t> after;
    for (std::size_t i = 0; i < slices.size(); ++i) {
        if (slices[i].sourceStartMs > sourceMs && (!after || slices[i].sourceStartMs < slices[*after].sourceStartMs)) {
            after = i;
        }
    }
    return after ? map.outputStarts()[*after] : 0;
}

double outputPosition(double sourceMs, const TimelineMap& map) {
    const auto output = map.outputTimeAtSource(sourceMs);
    return output ? *output : cutPosition(sourceMs, map);
}

struct Positions {
    double start;
    double end;
    bool valid() const { return end - start >= ExportRange::minLengthMs; }  // false for NaN
};

Positions positionsOf(const ExportRange& range, const TimelineMap& map) {
    return {range.startSourceMs ? outputPosition(*range.startSourceMs, map) : 0,
            range.endSourceMs ? outputPosition(*range.endSourceMs, map) : map.durationMs()};
}

std::optional<double> storedEdge(double outputMs, const TimelineMap& map) {
    if (outputMs <= endSnapMs || outputMs >= map.durationMs() - endSnapMs) {
        return std::nullopt;
    }
    return map.sourceTimeAtOutput(outputMs);
}

}  // namespace

std::optional<ClosedRange> ExportRange::playbackRangeIn(const TimelineMap& map) const {
    const Positions positions = positionsOf(*this, map);
    if (!positions.valid()) {
        return std::nullopt;
    }
    return ClosedRange{positions.start, positions.end};
}

std::optional<ExportRange> ExportRange::marking(Edge edge, double atOutputMs, const std::optional<ExportRange>& current,
                                                const TimelineMap& map) {
    const double t = atOutputMs;
    const double duration = map.durationMs();
    const std::optional<Positions> valid =
        current && positionsOf(*current, map).valid() ? std::optional(positionsOf(*current, map)) : std::nullopt;

    if (edge == Edge::start) {
        if (t > duration - minLengthMs) {
            return current;
        }
        if (!valid) {
            if (t > endSnapMs && t < duration - endSnapMs) {
                return ExportRange(map.sourceTimeAtOutput(t), std::nullopt);
            }
            return std::nullopt;
        }
        if (t <= endSnapMs) {
            if (current->endSourceMs && t <= valid->end - minLengthMs) {
                return ExportRange(std::nullopt, current->endSourceMs);
            }
            return std::nullopt;
        }
        return ExportRange(map.sourceTimeAtOutput(t),
                           t <= valid->end - minLengthMs ? current->endSourceMs : std::nullopt);
    }

    if (t < minLengthMs) {
        return current;
    }
    const std::optional<double> start =
        valid && t >= valid->start + minLengthMs ? current->startSourceMs : std::nullopt;
    if (t < duration - endSnapMs) {
        return ExportRange(start, map.sourceTimeAtOutput(t));
    }
    if (!start) {
        return std::nullopt;
    }
    return ExportRange(start, std::nullopt);
}

std::optional<ExportRange> ExportRange::movingEdge(Edge edge, double toOutputMs, const TimelineMap& map) const {
    const Positions positions = positionsOf(*this, map);
    if (!positions.valid()) {
        return *this;
    }
    ExportRange moved = *this;
    if (edge == Edge::end) {
        const double clamped = std::max(positions.start + minLengthMs, std::min(map.durationMs(), toOutputMs));
        moved.endSourceMs = storedEdge(clamped, map);
    } else {
        const double clamped = std::min(positions.end - minLengthMs, std::max(0.0, toOutputMs));
        moved.startSourceMs = storedEdge(clamped, map);
    }
    if (!moved.startSourceMs && !moved.endSourceMs) {
        return std::nullopt;
    }
    return moved;
}

ExportRange ExportRange::sliding(double toOutputStartMs, const TimelineMap& map) const {
    const Positions positions = positionsOf(*this, map);
    if (!positions.valid()) {
        return *this;
    }
    const double length = positions.end - positions.start;
    const double start = std::min(map.durationMs() - length, std::max(0.0, toOutputStartMs));
    return ExportRange(storedEdge(start, map), storedEdge(start + length, map));
}

std::optional<ExportRange> ExportRange::keptAfterReorder(const TimelineMap& from, const TimelineMap& to) const {
    if (!positionsOf(*this, from).valid()) {
        return *this;
    }
    if (!playbackRangeIn(to)) {
        return std::nullopt;
    }
    return *this;
}

ExportRange::PlaybackRun ExportRange::playbackRun(double fromMs, std::optional<ClosedRange> span, double durationMs) {
    if (span) {
        if (std::abs(fromMs - span->upperBound) <= playbackToleranceMs) {
            return {span->lowerBound, true};
        }
        if (span->lowerBound - playbackToleranceMs <= fromMs && fromMs < span->upperBound) {
            return {fromMs, true};
        }
    }
    return {fromMs >= durationMs - playbackToleranceMs ? 0 : fromMs, false};
}

double ExportRange::goToTarget(Edge edge, double fromMs, std::optional<ClosedRange> span, double durationMs) {
    if (span && span->lowerBound - playbackToleranceMs <= fromMs && fromMs <= span->upperBound + playbackToleranceMs) {
        return edge == Edge::start ? span->lowerBound : span->upperBound;
    }
    return edge == Edge::start ? 0 : durationMs;
}

}  // namespace tavrin
