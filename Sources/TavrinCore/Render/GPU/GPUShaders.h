#pragma once

#include <string>
#include <string_view>

namespace tavrin::GPUShaders {

// Uniform names of the sampling function of input i.
struct InputUniforms {
    const char* kind;
    const char* matrix;
    const char* translation;
    const char* clipMatrix;
    const char* clipTranslation;
    const char* clipOutput;
    const char* clipSource;
    const char* clamp;
    const char* hasClamp;
    const char* color;
    const char* layout;
    const char* textureSize;
    const char* sampler;
};
const InputUniforms& inputUniforms(int input);
inline constexpr int maxInputs = 4;

// GLSL helpers every pass and kernel may call: tv_premultiply, tv_unpremultiply, tv_toLinear, tv_toSRGB, and the
// polynomial tv_toLinearFast, tv_toSRGBFast on 0...1.
std::string_view helpers();

// A complete fragment shader: the output pixel's centre p in image coordinates comes from the uniform uOut
// (region origin x, y, units per texel, margin in texels); outside the uniform rectangle uExtent (minX, minY, maxX,
// maxY) the pass writes transparent pixels. body defines `vec4 tv_pass(vec2 p)`, and inputs
// sampling functions tv_sample0 ... tv_sample<inputs - 1> are declared before it.
std::string pass(int inputs, std::string_view body);

// Bodies of the built-in passes.
extern const char* const copyBody;
extern const char* const compositeBody;
extern const char* const blendWithMaskBody;
extern const char* const colorMatrixBody;
extern const char* const toneCurveBody;
extern const char* const blurBody;
extern const char* const downsampleBody;
extern const char* const gradientBody;
extern const char* const sumFirstBody;
extern const char* const morphologyStepBody;

// Shaders over raw textures, complete.
std::string morphologyDisc();
std::string sumReduce();
std::string importRGBA8();
std::string importYUV();
std::string exportRGBA8();
std::string exportLinear();
std::string exportLuma();
std::string exportChroma();
// Both NV12 planes in one pass over the chroma grid, to three targets: the upper and lower luma pairs and CbCr.
std::string exportNV12();

}  // namespace tavrin::GPUShaders
