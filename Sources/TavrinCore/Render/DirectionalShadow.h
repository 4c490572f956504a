#pragma once

#include <optional>

#include "TavrinCore/Foundation/Geometry.h"
#include "TavrinCore/Model/StylesConfig.h"
#include "TavrinCore/Render/GPU/GPUKernel.h"

namespace tavrin {

class GPUContext;

// The soft shadow a rounded rectangle casts from a point light outside the stage, traced per pixel. Positions are
// image pixels (y up); the light, its radius and the falloff are in units of `unit` pixels (one unit is a pixel of
// a 1080-line canvas).
struct DirectionalShadow {
    Point center;
    Size halfSize;
    double cornerRadius = 0;
    Point light;  // relative to center, in units
    double lightRadius = 4;
    double falloff = 40;
    double alpha = 0;
    double unit = 1;

    // None unless the intensity is above 0, the shadow is directional and unit is positive.
    static std::optional<DirectionalShadow> make(const ShadowConfig& config, const Rect& caster, double cornerRadius,
                                                 const Rect& stage, double unit, double zoomScale);

    // The caster grown by (falloff + 16) units on every side.
    Rect extent() const;
    // Black with the shadow's alpha over extent; none when the kernel does not compile in the context.
    std::optional<GPUImage> image(GPUContext& context) const;
    // The shadow of an arbitrary shape (its alpha counts), from six blurred, offset layers, cropped to extent.
    GPUImage contentImage(const GPUImage& matte) const;

    // The image with the shadow composited over it in sRGB-encoded values; the image itself when they do not meet.
    static GPUImage darken(const GPUImage& image, const GPUImage& shadow);
    static const GPUKernel& kernel();
    // The darkening in one pass: the picture (input 0) with the shadow (input 1) composited over its encoded
    // colour inside the rect uPatch.
    static const GPUKernel& darkenKernel();

    bool operator==(const DirectionalShadow&) const = default;
};

}  // namespace tavrin
