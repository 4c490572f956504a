#pragma once

#include <optional>
#include <vector>

#include "TavrinCore/Foundation/Geometry.h"
#include "TavrinCore/Foundation/TavrinError.h"

class QImage;

namespace tavrin {

// The rules of one guide shot that don't touch the screen: the region it covers, when the screen has stopped
// changing, and where the pointer can wait out of the picture. Screen points, origin at the main display's
// top-left corner, y down.
namespace GuideCapture {

class Refused : public TavrinError {
public:
    using TavrinError::TavrinError;
};

inline constexpr double settleInterval = 0.25;
inline constexpr double settleTimeout = 3;

// The window grown by the attached windows (sheets, popovers) within 8 points of it, cut to the crop. Throws Refused
// when the crop misses it.
Rect region(const Rect& window, const std::vector<Rect>& attached, const std::optional<Rect>& crop);
// Whether two captures show the same picture: same size, and at most 0.2 % of pixels off by more than 8 in a channel.
bool settled(const QImage& first, const QImage& second);
// A point on one of the displays at least 20 points away from the region; absent when there is none.
std::optional<Point> pointerRestingPoint(const Rect& away, const std::vector<Rect>& displays);

}  // namespace GuideCapture

}  // namespace tavrin
