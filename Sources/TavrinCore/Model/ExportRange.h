#pragma once

#include <optional>

#include "TavrinCore/Foundation/ClosedRange.h"
#include "TavrinCore/Foundation/JSONFields.h"

namespace tavrin {

class TimelineMap;

// The part of a scene's output that an export writes, held as source times so that it stays on the same
// material while slices change. An absent edge stands for that end of the output timeline.
struct ExportRange {
    std::optional<double> startSourceMs;
    std::optional<double> endSourceMs;

    ExportRange() = default;
    ExportRange(std::optional<double> startSourceMs, std::optional<double> endSourceMs)
        : startSourceMs(startSourceMs), endSourceMs(endSourceMs) {}

    enum class Edge { start, end };

    // Where play starts when pressed at an output time, and whether it runs inside the marked span.
    struct PlaybackRun {
        double startMs;
        bool isInsideSpan;
        bool operator==(const PlaybackRun&) const = default;
    };

    // The shortest export range, in output milliseconds.
    static constexpr double minLengthMs = 200;

    // The rules below work in output time through the scene's map. An edge whose source time is not played
    // takes the cut position: the output end of the slice ending last before it, else the output start of the
    // slice starting first after it. An edge within half a millisecond of either end of the timeline is stored
    // absent, so that the range keeps running to that end when the timeline changes. None asks the caller to
    // remove the scene's range.

    // The output range to export and play, or none when the range is shorter than the minimum.
    std::optional<ClosedRange> playbackRangeIn(const TimelineMap& map) const;
    // Marks one edge at the playhead.
    static std::optional<ExportRange> marking(Edge edge, double atOutputMs, const std::optional<ExportRange>& current,
                                              const TimelineMap& map);
    // Drags one edge to an output time, keeping the minimum length.
    std::optional<ExportRange> movingEdge(Edge edge, double toOutputMs, const TimelineMap& map) const;
    // Slides the whole range to start at an output time, keeping its output length.
    ExportRange sliding(double toOutputStartMs, const TimelineMap& map) const;
    // The range after the slices were reordered from one map to the other: kept, unless it became too short.
    std::optional<ExportRange> keptAfterReorder(const TimelineMap& from, const TimelineMap& to) const;
    static PlaybackRun playbackRun(double fromMs, std::optional<ClosedRange> span, double durationMs);
    // The target of jumping to the start or end: the span's edge near the span, else the timeline's.
    static double goToTarget(Edge edge, double fromMs, std::optional<ClosedRange> span, double durationMs);

    template <class Self, class Visit>
    static void forEachField(Self& self, Visit&& visit) {
        visit("startSourceMs", self.startSourceMs);
        visit("endSourceMs", self.endSourceMs);
    }
    TAVRIN_JSON_FIELDS(ExportRange)

    bool operator==(const ExportRange&) const = default;
};

}  // namespace tavrin
