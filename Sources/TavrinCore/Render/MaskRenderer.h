#pragma once

#include <array>
#include <optional>
#include <vector>

#include "TavrinCore/Motion/MaskFrame.h"
#include "TavrinCore/Privacy/CoverPlan.h"
#include "TavrinCore/Render/GPU/GPURenderer.h"

namespace tavrin {

// Draws the masks a person drew (highlights and covered boxes) and the automatic covers over private information
// onto the screen picture, before it is laid out on the stage.
namespace MaskRenderer {

// Colours measured for the four corners of a fill: lower-left, lower-right, upper-left, upper-right; linear
// premultiplied square roots of the colour, as averaged.
using Corners = std::array<LinearRGBA, 4>;

// The mask frames drawn on the image (extent: the frame); videoSize scales their unit boxes. Highlights darken
// outside all their boxes together, then covered boxes are filled one after another.
GPUImage apply(const std::vector<MaskFrame>& masks, const GPUImage& image, Size videoSize);
// The automatic covers: faces blurred in a soft ellipse, every other kind filled from colours measured with one
// read-back of all their regions. Rects are top-down pixels of the image.
GPUImage applyCovers(const std::vector<CoverRect>& covers, const GPUImage& image, GPURenderer& renderer);

// A frame's box in image pixels and its corner radius.
Rect maskBox(const MaskFrame& frame, Size videoSize);
double maskRadius(const MaskFrame& frame, const Rect& box, Size videoSize);
// The opaque smooth fill of a box, measured on the GPU inside the recipe; absent below a pixel.
std::optional<GPUImage> coverImage(const GPUImage& image, const Rect& rect);
// The sampling rect of a box: inset by up to 1.5 pixels, never to nothing.
Rect latticeRect(const Rect& rect);
// The four corner colours blended across the rect, squared back and made opaque.
GPUImage lattice(const std::array<GPUImage, 4>& corners, const Rect& rect);
// The face blurred inside a soft ellipse over the box, within clip.
GPUImage blurFace(const GPUImage& image, const Rect& box, const Rect& clip);

// The measured regions of one frame's covers, stacked in one atlas read back at once.
struct Slot {
    Rect lattice;
    int x0 = 0;
    int y0 = 0;
    int w = 1;
    int h = 1;
    int row = 0;
};
std::optional<Slot> slot(const Rect& rect, int row);
// Corner colours of each rect measured on its image; absent where a rect cannot be measured.
std::vector<std::optional<Corners>> latticeColors(const std::vector<GPUImage>& images, const std::vector<Rect>& rects,
                                                  GPURenderer& renderer);

// The colour of a cover that could not be measured: opaque sRGB mid-grey.
LinearRGBA neutralFill();

// Colour raised to a power on straight values, as a gamma adjustment does.
GPUImage gammaAdjusted(const GPUImage& image, double power);
const GPUKernel& gammaKernel();
const GPUKernel& latticeKernel();
const GPUKernel& faceKernel();

}  // namespace MaskRenderer

}  // namespace tavrin
