#pragma once

#include "TavrinCore/Render/GPU/GPUImage.h"

namespace tavrin {

enum class ImageOp {
    empty,
    color,
    texture,
    crop,
    transform,
    clamp,
    composite,
    blendWithMask,
    colorMatrix,
    colorClamp,
    toneCurve,
    blur,
    morphology,
    gradient,
    areaAverage,
    kernel,
};

// One step of an image recipe. Nodes come from a recycling pool, so that building a frame's recipe allocates
// nothing once the pool is warm. Readable by renderers; made only by GPUImage and GPUKernel.
struct ImageNode : RefCounted {
    static constexpr int maxInputs = 4;
    static constexpr int maxStops = 32;

    ImageOp op = ImageOp::empty;
    Rect extent = Rect::null();
    std::array<GPUImage, maxInputs> inputs{};
    int inputCount = 0;

    LinearRGBA color;                    // color
    GPUTextureRef texture;               // texture
    double texelSize = 1;                // texture
    int margin = 0;                      // texture
    Rect rect = Rect::null();            // crop, areaAverage
    AffineTransform transform;           // transform
    CompositeMode mode = CompositeMode::sourceOver;
    ColorMatrix matrix;                  // colorMatrix
    std::array<float, 4> clampMinimum{};  // colorClamp
    std::array<float, 4> clampMaximum{};
    bool toSRGB = false;                 // toneCurve
    double radius = 0;                   // blur (sigma), morphology
    bool maximum = true;                 // morphology
    Point gradientStart;                 // gradient
    Point gradientEnd;
    int stopCount = 0;
    std::array<GradientColorStop, maxStops> stops{};
    const GPUKernel* kernel = nullptr;   // kernel
    KernelArguments arguments;

    static RefPtr<ImageNode> make(ImageOp op);
    void release() const;
    // Nodes idle in the pool; for tests of steady-state allocation.
    static std::size_t pooledCount();
};

}  // namespace tavrin
