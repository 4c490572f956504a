#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "TavrinCore/Foundation/ClosedRange.h"
#include "TavrinCore/Model/SourceSpans.h"
#include "TavrinCore/Model/TimelineMap.h"
#include "TavrinCore/Model/TrackRanges.h"
#include "TavrinCore/Model/ZoomRange.h"

namespace tavrin {

// The edits of the zoom track: the zoom-level keys, adding a zoom at the playhead, splitting and duplicating
// one, the lead-in drawn before a zoom, and the track rules with the zoom track's values.
namespace ZoomEditing {

inline constexpr double minDurationMs = 100;
inline constexpr double initDurationMs = 3000;
inline constexpr double levelStep = 0.2;
inline constexpr ClosedRange levelRange{1, 4};

struct LevelKey {
    char key;
    double zoom;
};
// The digit keys that set the selected zoom's level; there is none for "0".
inline constexpr std::array<LevelKey, 9> levelKeys = {{
    {'1', 1.0}, {'2', 1.2}, {'3', 1.4}, {'4', 1.6}, {'5', 1.8}, {'6', 2.0}, {'7', 2.2}, {'8', 2.4}, {'9', 2.6},
}};

struct Edit {
    std::vector<ZoomRange> zooms;
    std::string newID;
};

const ZoomRange* containing(const std::vector<ZoomRange>& zooms, double sourceMs);
std::optional<ClosedRange> freeRangeStartingAt(double startMs, double lengthMs, const std::vector<ZoomRange>& zooms,
                                               double durationMs, const SourceSpans* spans);
std::optional<ClosedRange> freeRangeAt(double timeMs, double lengthMs, const std::vector<ZoomRange>& zooms,
                                       double durationMs, const SourceSpans* spans);

// The track rules of TrackRanges::zooms.
inline std::optional<ClosedRange> insertableRange(ClosedRange wanted, std::optional<ClosedRange> anchor,
                                                  const std::vector<ZoomRange>& zooms, const TimelineMap& map,
                                                  double durationMs, const SourceSpans* spans) {
    return TrackRanges::zooms.insertableRange(wanted, anchor, zooms, map, durationMs, spans);
}
inline std::optional<TrackRanges::Limits> limits(std::string_view id, const std::vector<ZoomRange>& zooms,
                                                 const TimelineMap& map, double durationMs, const SourceSpans* spans) {
    return TrackRanges::zooms.limits(id, zooms, map, durationMs, spans);
}
inline TrackRanges::ResizableEdges canResize(std::string_view id, const std::vector<ZoomRange>& zooms,
                                             const TimelineMap& map, double durationMs, const SourceSpans* spans) {
    return TrackRanges::zooms.canResize(id, zooms, map, durationMs, spans);
}
inline std::optional<ClosedRange> changedRange(ClosedRange proposed, std::string_view id,
                                               const std::vector<ZoomRange>& zooms, const TimelineMap& map,
                                               double durationMs, const SourceSpans* spans) {
    return TrackRanges::zooms.changedRange(proposed, id, zooms, map, durationMs, spans);
}
inline ClosedRange moved(ClosedRange range, double byPlaybackMs, const TimelineMap& map) {
    return TrackRanges::moved(range, byPlaybackMs, map);
}
inline ClosedRange resized(ClosedRange range, bool start, double byPlaybackMs, const TimelineMap& map) {
    return TrackRanges::resized(range, start, byPlaybackMs, map);
}

bool canSplit(const ZoomRange& zoom, double atSourceMs);
// The zoom ends at the time; a copy with a new id starts there. The list comes back sorted by start.
std::optional<Edit> split(const std::vector<ZoomRange>& zooms, std::string_view id, double atSourceMs);
// A copy of the zoom in the free room after it, as long as the zoom where the room allows.
std::optional<Edit> duplicate(const std::vector<ZoomRange>& zooms, std::string_view id, double durationMs,
                              const SourceSpans* spans);
// A new zoom from the template at the time, or, inside a zoom, that zoom split with its later part taking the
// template's type and target.
std::optional<Edit> add(const std::vector<ZoomRange>& zooms, double atSourceMs, const ZoomRange& zoomTemplate,
                        double durationMs, const SourceSpans* spans);

// The stretch before a zoom over which its zoom-in runs, as the timeline draws it.
std::optional<ClosedRange> leadInRange(std::string_view id, const std::vector<ZoomRange>& zooms, double leadInMs);

std::vector<ZoomRange> removeNonPresent(const std::vector<ZoomRange>& zooms, const std::vector<Slice>& slices);

}  // namespace ZoomEditing

}  // namespace tavrin
