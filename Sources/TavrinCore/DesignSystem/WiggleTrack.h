#pragma once

namespace tavrin {

// The gentle shake of a wiggling view: from 0 through the points 0, −2, +2, −1, +1 and 0, one every 1/3 s, on a
// Catmull-Rom spline; one pass lasts 2 s and repeats without end.
namespace WiggleTrack {

constexpr double period = 2;  // seconds

// The horizontal offset in points after the seconds since the track started.
double offset(double seconds);
// The offset a wiggling view shows: the track's value while active with motion allowed, else 0.
double shownOffset(double seconds, bool isActive, bool reduceMotion);

}  // namespace WiggleTrack

}  // namespace tavrin
