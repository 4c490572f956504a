#pragma once

#include <initializer_list>
#include <string>

#include "TavrinCore/Render/GPU/GPUImage.h"

namespace tavrin {

class GPUContext;

// A per-pixel kernel written in GLSL and compiled at run time, the first time a context renders it.
//
// The source defines `vec4 kernelMain(vec2 p)`, where p is the centre of the output pixel in image coordinates,
// and returns a linear premultiplied colour. It reads input i with `tv_sample<i>(vec2 point)` (bilinear,
// transparent outside the input) and declares its own uniforms, which apply() fills from KernelArguments by name.
// Helpers: tv_premultiply, tv_unpremultiply, tv_toLinear, tv_toSRGB, tv_toLinearFast, tv_toSRGBFast (vec3, straight
// colour).
//
// Kernels live as long as the program (function-local statics): images refer to them.
class GPUKernel {
public:
    // The part of input `input` that the output rectangle reads; absent means the output rectangle itself.
    using RegionOfInterest = Rect (*)(int input, const Rect& output, const KernelArguments& arguments);

    GPUKernel(std::string name, std::string source, int inputCount, RegionOfInterest regionOfInterest = nullptr);
    GPUKernel(const GPUKernel&) = delete;
    GPUKernel& operator=(const GPUKernel&) = delete;

    const std::string& name() const { return name_; }
    int inputCount() const { return inputCount_; }
    const std::string& programKey() const { return programKey_; }
    std::string fragmentSource() const;
    Rect regionOfInterest(int input, const Rect& output, const KernelArguments& arguments) const;

    // The kernel's image over extent. Missing inputs count as empty images.
    GPUImage apply(const Rect& extent, std::initializer_list<GPUImage> inputs,
                   const KernelArguments& arguments = {}) const;

    // Compiles the kernel in the context (current or not) and answers the compiler's log; empty when it compiled.
    std::string check(GPUContext& context) const;

private:
    std::string name_;
    std::string source_;
    int inputCount_;
    RegionOfInterest regionOfInterest_;
    std::string programKey_;
};

}  // namespace tavrin
