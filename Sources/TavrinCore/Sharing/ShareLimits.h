#pragma once

#include <cstdint>

namespace tavrin {

// The share service's limits that the client enforces before or while it uploads. All are inclusive.
namespace ShareLimits {

// 29 min 55 s: five seconds under the 30 minutes that the message names.
inline constexpr double maxDurationMs = 1'795'000;
// 3 GiB of video, as a finished file or streamed in all.
inline constexpr std::int64_t maxBytes = 3LL << 30;
// 10 MiB of encoded image.
inline constexpr std::int64_t maxImageBytes = 10LL << 20;

// Whether a video range may become a link; a duration that is not a number may not.
inline bool allows(double durationMs) { return durationMs <= maxDurationMs; }

}  // namespace ShareLimits

}  // namespace tavrin
