#pragma once

#include <vector>

#include "TavrinCore/Foundation/Rect01.h"
#include "TavrinCore/Model/CursorConfig.h"
#include "TavrinCore/Render/FrameState.h"
#include "TavrinCore/Render/GPU/GPUKernel.h"

namespace tavrin {

// The two click effects drawn on the screen: a ripple that bends the picture around each recent click and a
// grey circle that flashes over it.
namespace ClickEffects {

inline constexpr std::string_view circleType = "circle";

// The picture bent by one ripple: centre in image coordinates, ring radius, pull radius and screen width in
// canvas pixels, bounce a signed factor. Cropped to the picture's extent.
GPUImage applyRipple(const GPUImage& image, Point center, double radius, double bounce, double pullPx,
                     double videoWidth);

// Where a click lands in image coordinates, for the screen rect S (top-down canvas pixels) showing the crop.
Point clickCenter(Point position01, const Rect& screen, const Rect01& crop, double canvasHeight);

// One ripple's strength at an age; none outside 0...1000 ms and at age 0.
struct Ripple {
    double radius = 0;
    double bounce = 0;
    double pullPx = 0;
};
std::optional<Ripple> ripple(double ageMs, double screenWidth, std::optional<double> pullSize01);

// The picture with a ripple for every recent click, in order, when the effect is a ripple.
GPUImage ripples(const GPUImage& picture, const FrameState& state, const Rect& screen, const Rect01& crop,
                 double canvasHeight);

// One circle at an age; none outside 0...450 ms or when it is fully faded.
struct Circle {
    double radius = 0;
    double opacity = 0;
};
std::optional<Circle> circle(double ageMs, double screenWidth);
// The grey disc of one circle around the centre (image coordinates); empty below a 3-pixel bitmap.
GPUImage circleImage(Point center, const Circle& circle, double screenWidth);
// Every recent click's circle composited over the picture, when the effect is a circle.
GPUImage circles(const GPUImage& picture, const FrameState& state, const Rect& screen, const Rect01& crop,
                 double canvasHeight);

// The share of the rect's 16 × 16 cell centres that lie within radius of the centre.
double circleCoverage(const Rect& rect, Point center, double radius);

const GPUKernel& rippleKernel();
const GPUKernel& circleKernel();

}  // namespace ClickEffects

}  // namespace tavrin
