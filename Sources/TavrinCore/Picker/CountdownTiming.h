#pragma once

#include <optional>

namespace tavrin {

// The timing of a capture countdown of whole seconds against one end time. Times are milliseconds on one clock.
namespace CountdownTiming {

// The whole seconds to show: the time to the end rounded up, never below 0; 0 while idle (no end).
int secondsLeft(const std::optional<double>& endMs, double nowMs);
// The share still to run (1 at the start, 0 at the end; above 1 before the start); 0 while idle or when the
// countdown's total is not positive.
double fractionLeft(const std::optional<double>& endMs, int totalSeconds, double nowMs);
// When the tick after the one showing `shown` seconds falls: end − (shown − 1) s.
double wakeMs(double endMs, int shown);

}  // namespace CountdownTiming

}  // namespace tavrin
