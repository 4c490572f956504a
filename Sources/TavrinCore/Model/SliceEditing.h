#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "TavrinCore/Foundation/ClosedRange.h"
#include "TavrinCore/Model/Slice.h"
#include "TavrinCore/Model/SourceSpans.h"

namespace tavrin {

// The edits of a scene's slice list. Each takes the current slices and returns the new list (unchanged, false
// or none when the edit cannot be made); the part of a slice that stays in place keeps its id, new parts get
// new ones. `spans` is null for a project without clips; `durationMs` is the host recording's source length.
// Indexes given to bounds, the trims and merge must be valid (std::out_of_range otherwise).
namespace SliceEditing {

// The shortest source stretch a slice keeps after a split, cut or trim.
inline constexpr double minDurationMs = 100;
// One frame at 60 frames per second, the source stretch of a freeze frame.
inline constexpr double frameMs = 1000.0 / 60;

struct FreezeFrame {
    std::vector<Slice> slices;
    std::size_t index;  // of the freeze slice
};

bool canSplit(const std::vector<Slice>& slices, double outputMs);
std::vector<Slice> split(const std::vector<Slice>& slices, double outputMs);
// Removes the source times a...b; remnants shorter than the minimum go too, freeze frames in the cut go whole.
std::vector<Slice> cut(const std::vector<Slice>& slices, double fromSourceMs, double toSourceMs);
// Replaces slice `index` by its part before the frame, a freeze slice `lengthMs` of output long showing
// `sourceMs`, and its part after the frame; none for an invalid index, a freeze frame or a slice shorter than
// one frame.
std::optional<FreezeFrame> addFreezeFrame(const std::vector<Slice>& slices, std::size_t index, double sourceMs,
                                          double lengthMs);
// The source range slice `index` may grow to between its neighbours (or within its clip, with spans).
ClosedRange bounds(const std::vector<Slice>& slices, std::size_t index, double durationMs, const SourceSpans* spans);
bool hasStartTrim(const std::vector<Slice>& slices, std::size_t index, const SourceSpans* spans);
bool hasEndTrim(const std::vector<Slice>& slices, std::size_t index, double durationMs, const SourceSpans* spans);
bool hasTrim(const std::vector<Slice>& slices, std::size_t index, double durationMs, const SourceSpans* spans);
std::vector<Slice> removeTrim(const std::vector<Slice>& slices, std::size_t index, double durationMs,
                              const SourceSpans* spans);
// Moves the start edge (start true) or end edge to the source time within the bounds; the minimum length wins
// over the bounds.
std::vector<Slice> trim(const std::vector<Slice>& slices, std::size_t index, bool start, double toSourceMs,
                        double durationMs, const SourceSpans* spans);
// Slice `index` takes over the stretch of its next (or previous) neighbour, which goes; refused across sources.
std::vector<Slice> merge(const std::vector<Slice>& slices, std::size_t index, bool withNext, const SourceSpans* spans);

}  // namespace SliceEditing

}  // namespace tavrin
