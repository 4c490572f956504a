#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

#include <QImage>

#include "TavrinCore/Foundation/Geometry.h"
#include "TavrinCore/Screenshot/ShotColor.h"

namespace tavrin {

// Cuts a shadowed window out of an oversized transparent capture, centred in a fixed margin with faded edges.
namespace WindowShadowFrame {

// Room left around a shadowed window on each side of its capture canvas, in points.
inline constexpr double bufferMargin = 100;
inline constexpr double shadowMargin = 55.5;
inline constexpr double edgeFade = 8;

// Where the window body lies, in pixels from the top-left: the opaque box when it matches the expected size within
// 3 pixels, else placed in the visible box with equal room at the sides and two thirds of it above. Absent when
// no pixel is visible.
std::optional<Rect> windowRect(const std::function<std::uint8_t(std::int64_t, std::int64_t)>& alpha, std::int64_t width,
                               std::int64_t height, Size window);
// The window with 55.5 points of margin on every side and its edges faded over 8 points; the input when nothing
// is visible or a bitmap cannot be made.
QImage centred(const QImage& capture, Size windowPoints, double scale);

}  // namespace WindowShadowFrame

// Padding steps of backdrops and the composition of a window on its backdrop.
namespace WindowBackdrop {

inline constexpr std::array<double, 7> paddingRatios{0, 0.025, 0.05, 0.075, 0.1, 0.15, 0.2};
inline constexpr int defaultPaddingIndex = 4;

double paddingRatio(int index);
// The ratio × the shorter side, rounded half away from zero.
double padding(int index, Size size);
// The window at (p, p) on a canvas grown by p = padding × retina pixels on each side, over the background picture
// scaled to cover and centred, else over the colour, else white. Null when the canvas cannot be made.
QImage compose(const QImage& window, double retina, const std::optional<QImage>& background,
               const std::optional<ShotColor>& color, double padding);

}  // namespace WindowBackdrop

}  // namespace tavrin
