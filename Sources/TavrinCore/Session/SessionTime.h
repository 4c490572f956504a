#pragma once

#include <optional>

#include "TavrinCore/Model/TimelineMap.h"

namespace tavrin {

// Source time to playback time over one time map, as the render session reads frames.
namespace SessionTime {

// The playback time within the last slice that holds the source time (ends inclusive); none outside slices.
std::optional<double> playbackInSlices(const TimelineMap& timeline, double sourceMs);
// The time map's output time, else that of the nearest slice edge: the first edge met wins a tie; 0 without
// slices.
double playback(const TimelineMap& timeline, double sourceMs);
// A frozen slice's freeze time for a time it holds (the first slice in order), else the time itself.
double content(const TimelineMap& timeline, double sourceMs);

}  // namespace SessionTime

}  // namespace tavrin
