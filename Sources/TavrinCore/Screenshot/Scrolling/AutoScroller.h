#pragma once

#include <string>

#include "TavrinCore/Screenshot/Scrolling/ScrollAxis.h"

namespace tavrin {

class X11Connection;

// Scrolls the page under a scrolling capture by itself. X11 has no pixel scrolling: each step is one wheel click
// (buttons 5 and 7 toward the end of the page, 4 and 6 back), and the session learns how far a click moves.
namespace AutoScroller {

// Seconds between automatic steps.
inline constexpr double interval = 0.15;
// The share of the compared length one step should scroll.
inline constexpr double stepShare = 0.125;

// The step for a selection of this length along the axis, in points: its compared length × stepShare, at
// least 1.
int step(double selectionLength, ScrollAxis axis);
// The wheel button that scrolls by the amount on the axis; 0 for no amount.
int button(ScrollAxis axis, int amount);
// One wheel click through XTest at the pointer, toward the end of the page for a positive amount. Nothing for an
// amount of 0 or when the server lacks XTest.
void scroll(X11Connection& connection, ScrollAxis axis, int amount);

}  // namespace AutoScroller

}  // namespace tavrin
