#include "TavrinCore/Render/GPU/GPUKernel.h"

#include "TavrinCore/Render/GPU/GPUContext.h"
#include "TavrinCore/Render/GPU/GPUShaders.h"
#include "TavrinCore/Render/GPU/ImageNode.h"

namespace tavrin {

GPUKernel::GPUKernel(std::string name, std::string source, int inputCount, RegionOfInterest regionOfInterest)
    : name_(std::move(name)),
      source_(std::move(source)),
      inputCount_(std::clamp(inputCount, 0, GPUShaders::maxInputs)),
      regionOfInterest_(regionOfInterest),
      programKey_("kernel:" + name_) {}

std::string GPUKernel::fragmentSource() const {
    return GPUShaders::pass(inputCount_, source_ + "\nvec4 tv_pass(vec2 p) { return kernelMain(p); }\n");
}

Rect GPUKernel::regionOfInterest(int input, const Rect& output, const KernelArguments& arguments) const {
    return regionOfInterest_ ? regionOfInterest_(input, output, arguments) : output;
}

GPUImage GPUKernel::apply(const Rect& extent, std::initializer_list<GPUImage> inputs,
                          const KernelArguments& arguments) const {
    if (ImageRect::isEmpty(extent)) {
        return {};
    }
    auto node = ImageNode::make(ImageOp::kernel);
    node->kernel = this;
    node->extent = extent;
    node->arguments = arguments;
    int i = 0;
    for (const GPUImage& input : inputs) {
        if (i >= inputCount_) {
            break;
        }
        node->inputs[std::size_t(i++)] = input;
    }
    node->inputCount = inputCount_;
    return GPUImage(std::move(node));
}

std::string GPUKernel::check(GPUContext& context) const {
    GPUContext::Scope scope(context);
    return context.check(programKey_, [this] { return fragmentSource(); });
}

}  // namespace tavrin
