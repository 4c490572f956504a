#pragma once

#include <array>
#include <optional>

#include "TavrinCore/Foundation/Geometry.h"
#include "TavrinCore/Render/GPU/GPUKernel.h"
#include "TavrinCore/Render/Mesh/MeshPalette.h"

namespace tavrin {

// What the mesh kernel is handed: five Oklab slot colours (L, a, b, 1), the animation time, the rendered size and
// the top-left of the tile, padded to 112 bytes.
struct MeshUniforms {
    std::array<std::array<float, 4>, 5> colors{};
    float phase = 0;
    float width = 0;
    float height = 0;
    float regionX = 0;
    float regionY = 0;
    float padding[3] = {0, 0, 0};
};
static_assert(sizeof(MeshUniforms) == 112);

// Five soft colour fields drifting over the canvas, drawn by a run-time-compiled kernel at most 512 pixels on the
// longer side and scaled up.
namespace MeshGradientRenderer {

// One frame of the animation over (0, 0, width, height); the empty image below one pixel. With an intensity the
// palette first goes through MeshIntensity::apply.
GPUImage image(const MeshPalette& palette, Size size, double phase, std::optional<double> intensity);

// The render size for a canvas: at most 512 pixels on the longer side.
Size renderSize(Size size);
MeshUniforms uniforms(const MeshPalette& palette, Size renderSize, double phase);
const GPUKernel& kernel();

}  // namespace MeshGradientRenderer

}  // namespace tavrin
