#pragma once

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

#include "TavrinCore/Foundation/ClosedRange.h"
#include "TavrinCore/Foundation/SourceRangeItem.h"
#include "TavrinCore/Model/SourceSpans.h"
#include "TavrinCore/Model/TimelineMap.h"
#include "TavrinCore/Model/TrackIndex.h"
#include "TavrinCore/Model/ZoomRange.h"

namespace tavrin {

// The rules one range track (zooms, camera layouts, masks) shares: the shortest item, the length of a new one,
// whether items may overlap, and where items may be placed, moved and resized. Items sit on the source axis;
// lengths measured against `minDurationMs` are playback lengths (output time where both ends are played).
// `durationMs` is the host recording's source length; `spans` is null for a project without clips. Ranges are
// (start, end) as a ClosedRange.
//
// The operations taking items build a TrackIndex; callers that ask often about one list pass an index instead.
struct TrackRanges {
    struct Limits {
        double maxStart;  // the earliest source time the item's start may reach
        double minEnd;    // the latest source time its end may reach
        bool operator==(const Limits&) const = default;
    };
    struct ResizableEdges {
        bool start;
        bool end;
        bool operator==(const ResizableEdges&) const = default;
    };

    double minDurationMs = 0;
    double initDurationMs = 0;
    // When true, other items never block: nothing contains a time and the neighbour searches see no items.
    bool allowsOverlap = false;

    static const TrackRanges zooms;
    static const TrackRanges layouts;
    static const TrackRanges masks;

    // The first item, in list order, holding the time strictly inside.
    template <TrackRangeItem Item>
    const Item* containing(const std::vector<Item>& items, double timeMs) const;

    // Room for an item starting at `startMs`, up to `lengthMs` long; the start is never moved.
    std::optional<ClosedRange> freeRangeStartingAt(double startMs, double lengthMs, const TrackIndex& items,
                                                   double durationMs, const SourceSpans* spans) const;
    template <TrackRangeItem Item>
    std::optional<ClosedRange> freeRangeStartingAt(double startMs, double lengthMs, const std::vector<Item>& items,
                                                   double durationMs, const SourceSpans* spans) const {
        return freeRangeStartingAt(startMs, lengthMs, index(items), durationMs, spans);
    }

    // Room around `timeMs` for an item up to `lengthMs` long, pulled back when it does not fit after the time.
    std::optional<ClosedRange> freeRangeAt(double timeMs, double lengthMs, const TrackIndex& items, double durationMs,
                                           const SourceSpans* spans) const;
    template <TrackRangeItem Item>
    std::optional<ClosedRange> freeRangeAt(double timeMs, double lengthMs, const std::vector<Item>& items,
                                           double durationMs, const SourceSpans* spans) const {
        return freeRangeAt(timeMs, lengthMs, index(items), durationMs, spans);
    }

    // The range a new item takes while the user clicks (no anchor) or drags (anchor: the range it was created
    // with) on an empty part of the track.
    std::optional<ClosedRange> insertableRange(ClosedRange wanted, std::optional<ClosedRange> anchor,
                                               const TrackIndex& items, const TimelineMap& map, double durationMs,
                                               const SourceSpans* spans) const;
    template <TrackRangeItem Item>
    std::optional<ClosedRange> insertableRange(ClosedRange wanted, std::optional<ClosedRange> anchor,
                                               const std::vector<Item>& items, const TimelineMap& map,
                                               double durationMs, const SourceSpans* spans) const {
        return insertableRange(wanted, anchor, index(items), map, durationMs, spans);
    }

    // How far the item with the id may grow; none when no item has it.
    template <TrackRangeItem Item>
    std::optional<Limits> limits(std::string_view id, const std::vector<Item>& items, const TimelineMap& map,
                                 double durationMs, const SourceSpans* spans) const {
        const auto position = positionOfID(items, id);
        return position ? limitsAt(*position, TrackIndex(items), map, durationMs, spans) : std::nullopt;
    }

    // Which edges of the item with the id can be dragged.
    template <TrackRangeItem Item>
    ResizableEdges canResize(std::string_view id, const std::vector<Item>& items, const TimelineMap& map,
                             double durationMs, const SourceSpans* spans) const {
        const auto position = positionOfID(items, id);
        return position ? canResizeAt(*position, TrackIndex(items), map, durationMs, spans) : ResizableEdges{};
    }

    // The range the item with the id takes when a drag proposes `proposed`.
    template <TrackRangeItem Item>
    std::optional<ClosedRange> changedRange(ClosedRange proposed, std::string_view id, const std::vector<Item>& items,
                                            const TimelineMap& map, double durationMs,
                                            const SourceSpans* spans) const {
        const auto position = positionOfID(items, id);
        return position ? changedRangeAt(proposed, *position, TrackIndex(items), map, durationMs, spans)
                        : std::nullopt;
    }

    // The positional forms of the three operations above.
    std::optional<Limits> limitsAt(std::size_t position, const TrackIndex& items, const TimelineMap& map,
                                   double durationMs, const SourceSpans* spans) const;
    ResizableEdges canResizeAt(std::size_t position, const TrackIndex& items, const TimelineMap& map,
                               double durationMs, const SourceSpans* spans) const;
    std::optional<ClosedRange> changedRangeAt(ClosedRange proposed, std::size_t position, const TrackIndex& items,
                                              const TimelineMap& map, double durationMs,
                                              const SourceSpans* spans) const;

    // Stable sort by start.
    template <TrackRangeItem Item>
    static std::vector<Item> sorted(std::vector<Item> items) {
        std::stable_sort(items.begin(), items.end(),
                         [](const Item& a, const Item& b) { return a.sourceStartMs < b.sourceStartMs; });
        return items;
    }

    // A range moved by an output distance, kept on the output axis; each edge moves on its own.
    static ClosedRange moved(ClosedRange range, double byPlaybackMs, const TimelineMap& map);
    // One edge moved by an output distance, unclamped.
    static ClosedRange resized(ClosedRange range, bool start, double byPlaybackMs, const TimelineMap& map);

    // The items, in order, with their start or end still played by the slices.
    template <TrackRangeItem Item>
    static std::vector<Item> removeNonPresent(const std::vector<Item>& items, const std::vector<Slice>& slices) {
        const TimelineMap map(slices);
        std::vector<Item> kept;
        for (const Item& item : items) {
            if (map.outputTimeAtSource(item.sourceStartMs) || map.outputTimeAtSource(item.sourceEndMs)) {
                kept.push_back(item);
            }
        }
        return kept;
    }
    // Zooms whose ends both lie in cut-away source shrink to the slices they span, or go when they span none.
    static std::vector<ZoomRange> zoomsShrunkToPresent(const std::vector<ZoomRange>& zooms,
                                                      const std::vector<Slice>& slices);

    // The source stretch covered by the run of consecutive slices that plays the source of `timeMs`, within
    // that source's span; the span itself when no slice plays the time.
    static ClosedRange clipContaining(double timeMs, const TimelineMap& map, const SourceSpans& spans);

    bool operator==(const TrackRanges&) const = default;

private:
    template <TrackRangeItem Item>
    TrackIndex index(const std::vector<Item>& items) const {
        return allowsOverlap ? TrackIndex() : TrackIndex(items);
    }
};

inline const TrackRanges TrackRanges::zooms{100, 3000, false};
inline const TrackRanges TrackRanges::layouts{500, 3000, false};
inline const TrackRanges TrackRanges::masks{500, 3000, false};

template <TrackRangeItem Item>
const Item* TrackRanges::containing(const std::vector<Item>& items, double timeMs) const {
    if (allowsOverlap) {
        return nullptr;
    }
    for (const Item& item : items) {
        if (item.sourceStartMs < timeMs && timeMs < item.sourceEndMs) {
            return &item;
        }
    }
    return nullptr;
}

}  // namespace tavrin
