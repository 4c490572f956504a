#pragma once

namespace tavrin {

// The teleprompter's pace: at the default text size of 14 the pace is the scroll speed in points per second, and
// the speed grows in proportion to the text size.
struct PrompterScroll {
    static constexpr double paceMinimum = 1;
    static constexpr double paceMaximum = 25;
    static constexpr double defaultPace = 5;

    static double pointsPerSecond(double pace, double fontSize) { return pace * fontSize / 14; }
};

}  // namespace tavrin
