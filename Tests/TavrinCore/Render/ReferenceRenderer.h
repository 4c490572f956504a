#pragma once

#include <functional>
#include <map>
#include <vector>

#include <QImage>

#include "TavrinCore/Render/GPU/GPUKernel.h"
#include "TavrinCore/Render/GPU/GPURenderer.h"
#include "TavrinCore/Render/GPU/ImageNode.h"

namespace tavrin::testing {

// Renders image recipes on the CPU, one plain formula per step, as the reference the GPU layer is held to. Crops,
// transforms and clamps are exact point maps; every other step is computed at pixel centres and read between them
// bilinearly, as the GPU does. Blurs are exact Gaussians, morphology exact discs. Textures are read back once.
class ReferenceRenderer {
public:
    using Sample = std::function<LinearRGBA(int input, Point p)>;
    using KernelFunction = std::function<LinearRGBA(Point p, const Sample& sample, const KernelArguments& arguments)>;

    explicit ReferenceRenderer(GPURenderer& gpu) : gpu_(gpu) {}
    void addKernel(const GPUKernel& kernel, KernelFunction function) { kernels_[&kernel] = std::move(function); }

    // Same layout as GPURenderer::readLinear: top row first, 4 floats a pixel.
    std::vector<float> renderLinear(const GPUImage& image, const Rect& rect);
    // Same encoding as GPURenderer::readImage.
    QImage renderImage(const GPUImage& image, const Rect& rect);

    static std::array<std::uint8_t, 4> encode(const LinearRGBA& colour);

private:
    struct Grid {
        Rect region = Rect::null();
        int width = 0;
        int height = 0;
        std::vector<LinearRGBA> pixels;  // bottom row first
        LinearRGBA at(int x, int y) const;
        LinearRGBA bilinear(Point p) const;
    };

    void collect(const ImageNode* node, const Rect& roi);
    LinearRGBA value(const ImageNode* node, Point p);
    const Grid& grid(const ImageNode* node);
    LinearRGBA pixel(const ImageNode* node, Point centre, const Grid* input);

    GPURenderer& gpu_;
    std::map<const GPUKernel*, KernelFunction> kernels_;
    std::map<const ImageNode*, Rect> rois_;
    std::map<const ImageNode*, Grid> grids_;
};

}  // namespace tavrin::testing
