#pragma once

#include <vector>

#include "TavrinCore/Model/ZoomRange.h"

namespace tavrin {

class ProjectDocument;

// Zoom ranges placed where the user clicked: clicks close in time make one range that follows them.
namespace AutoZoom {

// A range starts this long before its first click and ends this long after its last one; ranges whose gap is
// at most fillGapMs are joined.
inline constexpr double leadMs = 300;
inline constexpr double tailMs = 2500;
inline constexpr double fillGapMs = 2500;
// Clicks this close to the end of the recording make no range, and no range ends closer to it than endGuardMs.
inline constexpr double lastClickGuardMs = 1000;
inline constexpr double endGuardMs = 800;
// No range starts earlier.
inline constexpr double earliestStartMs = 1;

// The button presses of the recording's click log in source milliseconds, in log order. Empty when there is no
// input recorder, no screen session, or a log that can't be read or decoded (or whose name leads out of the
// recording folder).
std::vector<double> clickSourceTimes(const ProjectDocument& document);

// The ranges for the click times, in time order; none for a recording of an external device. A click whose range
// would end before it starts (one logged well before the screen session began) makes none.
std::vector<ZoomRange> defaultRanges(std::vector<double> clickSourceTimesMs, double durationMs,
                                     bool isExternalDevice, double zoom);
// The same for the document's clicks, duration and device.
std::vector<ZoomRange> defaultRanges(const ProjectDocument& document, double zoom);

}  // namespace AutoZoom

}  // namespace tavrin
