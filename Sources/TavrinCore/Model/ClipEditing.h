#pragma once

#include <cstddef>
#include <vector>

#include "TavrinCore/Foundation/ClosedRange.h"
#include "TavrinCore/Model/ClipSource.h"
#include "TavrinCore/Model/ProjectScene.h"
#include "TavrinCore/Model/Slice.h"
#include "TavrinCore/Model/SourceSpans.h"

namespace tavrin {

// Placing clips in a scene's play order and adjusting them. A clip's slices are the slices whose source times
// lie in its span, so reordering clips is reordering slices. A gap index g (0...n) lies before slice g.
namespace ClipEditing {

// The length of the slice made for a newly imported image.
inline constexpr double imageDefaultMs = 3000;

// A new slice playing the clip from its start: `durationMs` long for an image, the whole clip otherwise.
Slice sliceFor(const ClipSource& clip, double durationMs);
// The new slices go into the slice playing at the time, split there when it can be, else before or after it
// by which half of it the time falls in.
std::vector<Slice> insertAtOutput(const std::vector<Slice>& slices, const std::vector<Slice>& newSlices,
                                  double outputMs);
// The new slices go right after the slice playing at the time.
std::vector<Slice> insertAfterClipAtOutput(const std::vector<Slice>& slices, const std::vector<Slice>& newSlices,
                                           double outputMs);
// Every source (the host and each clip) plays its slices with starts that never go back.
bool keepsSourceOrder(const std::vector<Slice>& slices, const SourceSpans& spans);
// Moves the run of slices from..<to to gap `toGap`, or as close to it, on the way back, as keeps every source
// in order; unchanged when no such gap exists or the run is empty or out of range.
std::vector<Slice> move(const std::vector<Slice>& slices, std::ptrdiff_t from, std::ptrdiff_t to,
                        std::ptrdiff_t toGap, const SourceSpans& spans);
// Moves every item starting in `span` (and the export range's edges in it) by `offsetMs`, as when a clip's
// media is replaced by one placed elsewhere. A freeze frame's frozen time moves with its slice.
ProjectScene rebase(const ProjectScene& scene, ClosedRange span, double offsetMs);
// An image slice's output length, at least 100 ms and at most to the end of its clip's span.
std::vector<Slice> setImageDuration(const std::vector<Slice>& slices, std::size_t index, double ms,
                                    const SourceSpans& spans);

}  // namespace ClipEditing

}  // namespace tavrin
