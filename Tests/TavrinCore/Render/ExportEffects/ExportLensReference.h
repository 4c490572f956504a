#pragma once

#include <array>
#include <vector>

#include "TavrinCore/Render/ExportEffects/ExportLensUniforms.h"

namespace tavrin::testing {

// A picture of linear premultiplied RGBA floats, top row first.
struct FloatImage {
    int width = 0;
    int height = 0;
    std::vector<float> pixels;  // 4 floats a pixel

    FloatImage() = default;
    FloatImage(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h * 4, 0.f) {}
    float* at(int x, int y) { return &pixels[(static_cast<std::size_t>(y) * width + x) * 4]; }
    const float* at(int x, int y) const { return &pixels[(static_cast<std::size_t>(y) * width + x) * 4]; }
};

// Bilinear sample between pixel centres at a point of unit coordinates (y down), clamped to the edge pixels.
std::array<float, 4> sampleClamped(const FloatImage& image, Point uv);

// The lens pass on the CPU, from its formula: every pixel of a target of the uniforms' size, shaded at its centre.
FloatImage renderLens(const FloatImage& sharp, const FloatImage& soft, const ExportLensUniforms& uniforms);

}  // namespace tavrin::testing
