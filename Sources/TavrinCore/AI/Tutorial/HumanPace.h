#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "TavrinCore/Foundation/Geometry.h"

namespace tavrin {

// One scroll step spread over 0.6 s of small pixel steps at 60 Hz, eased in and out.
namespace ScrollPace {

inline constexpr double seconds = 0.6;
inline constexpr int hz = 60;
inline constexpr std::size_t stepCount = 36;

// The signed pixel steps; they add up to dy rounded (limited to ±10000, 0 when not finite).
std::array<std::int32_t, stepCount> pixelSteps(double dy);

}  // namespace ScrollPace

// The pace of a person at the mouse and the keyboard, for performed steps that look human in a recording.
namespace HumanPace {

inline constexpr double settleBeforeClickMs = 160;

// Seconds the pointer takes to glide a distance: 0.45 to 1.2.
double glideDuration(double distance);
// The points of a glide at 60 Hz, both ends included, eased in and out.
std::vector<Point> glide(Point from, Point to);
// The pause before each character, in ms: longer after blanks and punctuation, a fixed jitter otherwise.
std::vector<double> typingDelays(std::string_view text);
// How long a text takes to read: 1.2 to 7 seconds.
double readingSeconds(std::string_view text);

}  // namespace HumanPace

}  // namespace tavrin
