#pragma once

#include <memory>
#include <string>

#include <QImage>
#include <gtest/gtest.h>

#include "ReferenceRenderer.h"
#include "TavrinCore/Render/GPU/GPURenderer.h"

namespace tavrin::testing {

// One context and renderer for the whole test program (Mesa's software renderer when there is no GPU).
GPURenderer& sharedRenderer();
const std::shared_ptr<GPURenderer>& sharedRendererPointer();

// The largest difference of any channel of two pictures of one size, and where it is.
struct PixelDifference {
    int maximum = 0;
    int x = 0;
    int y = 0;
    std::string describe() const;
};
PixelDifference compareImages(const QImage& actual, const QImage& expected);

// The GPU's picture of the rectangle agrees with the CPU reference within tolerance (8-bit steps) everywhere.
::testing::AssertionResult matchesReference(ReferenceRenderer& reference, const GPUImage& image, const Rect& rect,
                                            int tolerance = 2);

// A small picture with soft and hard edges, partial transparency and saturated colours.
QImage testPicture(int width, int height);

// 8-bit components of one pixel.
std::array<int, 4> rgbaAt(const QImage& image, int x, int y);

}  // namespace tavrin::testing
