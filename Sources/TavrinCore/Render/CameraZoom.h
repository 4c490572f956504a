#pragma once

#include <optional>

#include "TavrinCore/Foundation/AffineTransform.h"
#include "TavrinCore/Foundation/Rect01.h"
#include "TavrinCore/Motion/CameraSample.h"
#include "TavrinCore/Render/FrameState.h"
#include "TavrinCore/Render/GPU/GPUKernel.h"

namespace tavrin {

// The zoom of the whole frame for frames without a zoom frame: the picture so far scaled about the point the
// camera sample looks at, and blurred along the camera's movement since the previous frame.
namespace CameraZoom {

// Where the zoom is computed from; rects are top-down canvas pixels.
struct Frame {
    Size canvas;
    Rect screenContent;  // S
    Rect deviceRect;     // D
    Rect01 crop;
    bool avoidEmptyZoomArea = false;
};

// The transform (image coordinates) that makes the sample's visible window fill the canvas; the identity at a
// scale of 1.0001 or less.
AffineTransform transform(const CameraSample& sample, const Frame& frame);

// The composition zoomed by the state's camera and blurred by its movement; the composition itself at rest.
GPUImage apply(const GPUImage& composition, const FrameState& state, const Frame& frame);

// The image over extent blurred along the rays from centre, each pixel averaged over a stretch of amount percent
// of its distance from it.
GPUImage zoomBlurred(const GPUImage& image, const Rect& extent, Point center, double amount);
// The image over extent blurred along a line of radius pixels to either side at angle (radians, image
// coordinates).
GPUImage motionBlurred(const GPUImage& image, const Rect& extent, double radius, double angle);

const GPUKernel& zoomBlurKernel();
const GPUKernel& motionBlurKernel();

}  // namespace CameraZoom

}  // namespace tavrin
