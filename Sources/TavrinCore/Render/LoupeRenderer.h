#pragma once

#include <array>
#include <optional>

#include "TavrinCore/Foundation/Rect01.h"
#include "TavrinCore/Motion/LoupeState.h"
#include "TavrinCore/Render/GPU/GPUKernel.h"

namespace tavrin {

// The 40 numbers of one frame's lens, handed to the glass kernel in one block. Lengths are canvas pixels and
// positions canvas pixels from the top-left corner, y down.
struct LoupeUniforms {
    float centerX = 0;
    float centerY = 0;
    float radius = 0;
    float bevel = 0;
    float zoom = 1;
    float chromaticAberration = 0;
    float lightDirX = 0;
    float lightDirY = -1;
    float shineExponent = 1.5f;
    float lightTilt = 0;
    float shadowAlpha = 0;
    float shadowSize = 0;
    float presence = 0;
    float innerShineSize = 1;
    float innerShineStrength = 0.25f;
    float innerRainbow = 0.5f;
    float innerRainbowSpanStart = 0;
    float outerShineSize = 0.5f;
    float outerShineStrength = 0.3f;
    float outerRainbow = 0.5f;
    float outerRainbowSpanStart = 0;
    float poolWhiteLevel = 0.5f;
    float shinePolish = 0.9f;
    float shineArcWidth = 0.3f;
    float shineArcEdge = 0.25f;
    float shineInnerArcWidth = 0.55f;
    float shineInnerArcEdge = 0.125f;
    float lightWarmth = 0.75f;
    float rainbowSpectrumStart = 1;
    float rainbowSpectrumEnd = 0;
    float rainbowCondense = 0.6f;
    float ringSampling = 1;
    float rimReflectionStrength = 1;
    float rimReflectionReach = 1;
    float rimReflectionBevel = 1.5f;
    float canvasW = 0;
    float canvasH = 0;
    float smearQuality = 32;
    float regionX = 0;
    float regionY = 0;

    // The lens of a frame: content is where the cropped recording is shown (top-down canvas pixels), crop the
    // crop as fractions of the recording. None when there is no lens worth drawing.
    static std::optional<LoupeUniforms> make(const LoupeState& state, const Rect& content, const Rect01& crop,
                                             Size videoSize, Size canvas);

    std::array<float, 40> values() const;
    bool operator==(const LoupeUniforms&) const = default;
};
static_assert(sizeof(LoupeUniforms) == 160);

namespace LoupeRenderer {

// The frame with the lens: plain is the frame so far (shown around the lens and reflected in its rim), content
// what the lens shows (already magnified about its centre, canvas pixels), frost what shows through where the
// content is not opaque. plain itself when the lens and its shadow miss the canvas.
GPUImage apply(const GPUImage& plain, const GPUImage& content, const GPUImage& frost, const LoupeUniforms& uniforms);

const GPUKernel& kernel();

}  // namespace LoupeRenderer

}  // namespace tavrin
